// Combat on the demo's Prologue, wired as at start-up (the engine's figures
// installed, the demo's Python `keen` answering): its units as the level
// builds them from their records under "Normal", each attacker moved beside
// its target. Alden (Iron Sword, Focus) attacks the boss Vesk (Steel Sword
// with keen 15, "Boss" +5 HP +1 DEF); Brisa (Javelin) attacks the fighter
// 105 (Iron Axe), the triangle against her. From combat stream state 42 the
// draws are 81, 33, 69, 61, 56, 93, 77, 0, 65, 25.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/database/component_registry.h"
#include "data/database/database.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/board/target_system.h"
#include "engine/combat/combat_figures.h"
#include "engine/combat/solver.h"
#include "engine/core/epoch.h"
#include "engine/component_system/native_component.h"
#include "engine/game/game_state.h"
#include "engine/hud/forecast_rules.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/combat_calcs.h"
#include "engine/rules/conditions.h"
#include "engine/rules/equations.h"
#include "engine/rules/item_funcs.h"
#include "harness/combat_run.h"
#include "harness/log_capture.h"
#include "harness/singletons.h"
#include "harness/test_support.h"
#include "startup/wiring.h"
#include "utilities/static_random.h"

namespace qv {
namespace {

using test::LogCapture;

// A skill that adds 10 to its holder's hit chance in every strike.
struct SureHand : SkillComponent {
  static ComponentSpec spec() { return {"SureHand", "test_sure_hand", {}, {}, {}, ""}; }
  Value dynamic_accuracy(UnitObject&, ItemObject*, UnitObject*, ItemObject*, std::string_view, const AttackInfo&,
                         const Value&) const {
    return 10;
  }
};

class DemoCombatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::reset_singletons();
    startup::wire_engine();
    const auto demo = test::source_dir() / "demo.qvproj";
    testing::internal::CaptureStdout();
    resources().load(demo, CURRENT_SERIALIZATION_VERSION);
    db().load(demo, CURRENT_SERIALIZATION_VERSION);
    testing::internal::GetCapturedStdout();
    g.build_new();
    g.start_level("0");
    alden = g.get_unit("Alden");
    vesk = g.get_unit("Vesk");
    brisa = g.get_unit("Brisa");
    fighter = g.get_unit("105");
    beside(*alden, *vesk);
    beside(*fighter, *brisa);
    static_random::set_combat_random_state(42);
  }
  void TearDown() override { test::reset_singletons(); }

  void beside(UnitObject& mover, UnitObject& target) {
    const std::optional<Point> tile = g.target_system->get_nearest_open_tile(mover, *target.position);
    ASSERT_TRUE(tile);
    if (mover.position) g.leave(mover);
    g.arrive(mover, *tile);
  }
  void set_mode(const std::string& mode) { g.current_mode->rng_mode = mode; }
  // Everyone back to full HP and the stream back to 42, for the next fight.
  void restart() {
    for (const auto& unit : {alden, vesk, brisa, fighter}) unit->set_hp(unit->get_max_hp());
    static_random::set_combat_random_state(42);
    epoch::alter_state();
  }

  static ItemObject* weapon(const std::shared_ptr<UnitObject>& unit) { return unit->get_weapon().get(); }

  // The whole combat, and each strike's outcome in order.
  struct Fight {
    std::vector<std::string> strikes;
    std::vector<PlaybackList> phases;
  };
  Fight fight(const std::shared_ptr<UnitObject>& attacker, const std::shared_ptr<UnitObject>& defender,
              std::vector<std::string> script = {}) {
    CombatPhaseSolver solver(attacker, attacker->get_weapon(), {attacker->get_weapon()}, {defender}, {{}},
                             {defender->position}, defender, defender->get_weapon(), std::move(script));
    Fight out;
    out.phases = test::run_combat(solver);
    for (const PlaybackList& phase : out.phases)
      for (const PlaybackBrush& record : phase) {
        if (record.nid() == "mark_hit") out.strikes.push_back("hit");
        if (record.nid() == "mark_crit") out.strikes.push_back("crit");
        if (record.nid() == "mark_miss") out.strikes.push_back("miss");
      }
    return out;
  }
  static std::int64_t draws_from_42() {
    LCG stream(42);
    for (std::int64_t n = 0; n < 30; ++n) {
      if (stream.serialize() == static_random::get_combat_random_state()) return n;
      stream.randint(0, 99);
    }
    return -1;
  }

  GameState& g = game();
  std::shared_ptr<UnitObject> alden, vesk, brisa, fighter;
};

// What the forecast shows for both fights: each side's hit, critical,
// damage (and on a critical), the target's HP and the number of attacks.
// Every unit holds the demo's global "Blessing" (LCK +1); without it the
// hit and critical chances are one point off where a luck figure counts.
TEST_F(DemoCombatTest, TheFiguresOfBothFights) {
  struct Side {
    std::shared_ptr<UnitObject> unit, target;
    const char* mode;
    int hit, crit, damage, critical, target_hp, attacks;
    int hit_unblessed, crit_unblessed;
  };
  const std::vector<Side> sides{
      {alden, vesk, "attack", 90, 10, 3, 9, 33, 1, 90, 11},
      {vesk, alden, "defense", 66, 11, 12, 36, 18, 1, 67, 12},
      {brisa, fighter, "attack", 56, 2, 7, 21, 20, 2, 57, 3},
      {fighter, brisa, "defense", 69, 0, 10, 30, 15, 1, 70, 0},
  };
  const CombatCalcs& calcs = combat_calcs();
  const AttackInfo first{0, 0};
  for (const Side& s : sides) {
    SCOPED_TRACE(s.unit->nid);
    ItemObject* item = weapon(s.unit);
    ItemObject* target_item = weapon(s.target);
    EXPECT_EQ(calcs.compute_hit(*s.unit, *s.target, item, target_item, s.mode, first), s.hit);
    EXPECT_EQ(calcs.compute_crit(*s.unit, *s.target, item, target_item, s.mode, first), s.crit);
    EXPECT_EQ(calcs.compute_damage(*s.unit, *s.target, item, target_item, s.mode, first), s.damage);
    EXPECT_EQ(calcs.compute_damage(*s.unit, *s.target, item, target_item, s.mode, first, true), s.critical);
    EXPECT_EQ(s.target->get_hp(), s.target_hp);
    EXPECT_EQ(calcs.compute_attack_phases(*s.unit, s.target.get(), item, target_item, s.mode, first), s.attacks);
    EXPECT_TRUE(calcs.can_counterattack(*s.target, target_item, *s.unit, item));
    // The forecast's column: HP, damage, hit, critical.
    const hud::ForecastFlags flags = hud::forecast_flags(g, *s.unit, *s.target);
    EXPECT_EQ(hud::forecast_column(*s.unit, item, *s.target, target_item, s.mode, true, flags),
              (std::vector<std::optional<int>>{s.unit->get_hp(), s.damage, s.hit, s.crit}));
  }
  // The javelin's triangle against the axe.
  EXPECT_EQ(calcs.compute_advantage_attr(*brisa, *fighter, weapon(brisa), weapon(fighter), "accuracy"), -15);
  EXPECT_EQ(calcs.compute_advantage_attr(*brisa, *fighter, weapon(brisa), weapon(fighter), "damage"), -1);

  for (const auto& unit : {alden, vesk, brisa, fighter})
    if (const auto blessing = unit->get_skill("Blessing")) unit->remove_skill(*blessing, Value("game"), SourceType::GLOBAL);
  epoch::alter_state();
  for (const Side& s : sides) {
    SCOPED_TRACE(s.unit->nid + " without Blessing");
    ItemObject* item = weapon(s.unit);
    ItemObject* target_item = weapon(s.target);
    EXPECT_EQ(calcs.compute_hit(*s.unit, *s.target, item, target_item, s.mode, first), s.hit_unblessed);
    EXPECT_EQ(calcs.compute_crit(*s.unit, *s.target, item, target_item, s.mode, first), s.crit_unblessed);
  }
}

// With "PIERCE_CRIT" 1 a critical adds the might before defense once.
TEST_F(DemoCombatTest, PiercingCriticalsAddTheMight) {
  db().equations.get("PIERCE_CRIT")->expression = "1";
  equations::clear();
  EXPECT_EQ(combat_calcs().compute_damage(*alden, *vesk, weapon(alden), weapon(vesk), "attack", {0, 0}, true), 19);
}

// Each hit-roll mode, set directly (the demo's difficulty named "Lucky"
// rolls "True Hit"), from state 42: the outcome of every strike, the HP
// left to the attacker and the defender, the draws taken.
TEST_F(DemoCombatTest, SeededCombatsByMode) {
  struct Case {
    const char* fight;
    const char* mode;
    std::vector<std::string> strikes;
    int attacker_hp;
    int defender_hp;
    int draws;
  };
  const std::vector<Case> cases{
      {"Alden", "Classic", {"hit", "miss"}, 18, 30, 3},
      {"Alden", "True Hit", {"hit", "hit"}, 6, 30, 6},
      {"Alden", "True Hit Plus", {"hit", "miss"}, 18, 30, 7},
      {"Alden", "Weighted Hit", {"hit", "hit"}, 6, 30, 4},
      {"Alden", "Grandmaster", {"hit", "hit"}, 6, 30, 2},
      {"Alden", "Lucky", {"crit", "miss"}, 18, 24, 0},
      {"Alden", "Foo", {"hit", "hit"}, 6, 30, 6},
      {"Brisa", "Classic", {"miss", "hit", "miss"}, 5, 20, 4},
      {"Brisa", "True Hit", {"miss", "hit", "miss"}, 5, 20, 7},
      {"Brisa", "True Hit Plus", {"miss", "miss", "hit"}, 15, 13, 10},
      {"Brisa", "Weighted Hit", {"miss", "hit", "miss"}, 5, 20, 4},
      {"Brisa", "Grandmaster", {"hit", "hit", "hit"}, 5, 6, 3},
      {"Brisa", "Lucky", {"crit"}, 15, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fight) + " " + c.mode);
    restart();
    set_mode(c.mode);
    const bool aldens = std::string(c.fight) == "Alden";
    const auto& attacker = aldens ? alden : brisa;
    const auto& defender = aldens ? vesk : fighter;
    LogCapture log;
    const Fight done = fight(attacker, defender);
    EXPECT_EQ(done.strikes, c.strikes);
    EXPECT_EQ(attacker->get_hp(), c.attacker_hp);
    EXPECT_EQ(defender->get_hp(), c.defender_hp);
    EXPECT_EQ(draws_from_42(), c.draws);
    if (std::string(c.mode) == "Foo") {
      EXPECT_TRUE(log.contains("Not a valid rng_mode: Foo (defaulting to true hit)"));
    }
  }
}

// The critical that kills 105 under "Lucky" deals 21, of which 20 were
// there to lose.
TEST_F(DemoCombatTest, ALethalCriticalRecordsTheHpReallyLost) {
  set_mode("Lucky");
  const Fight done = fight(brisa, fighter);
  ASSERT_EQ(done.phases.size(), 2u);
  const std::vector<const PlaybackBrush*> damage = done.phases[1].get("damage_crit");
  ASSERT_EQ(damage.size(), 1u);
  EXPECT_EQ(damage[0]->value("damage"), Value(21));
  EXPECT_EQ(damage[0]->value("true_damage"), Value(20));
}

// Scripts under "Classic": "end" strikes nothing; "hit1" lands Alden's
// strike without a draw and leaves the counter to its roll of 81;
// "MISS1,crit2" draws nothing, and Vesk's critical kills Alden.
TEST_F(DemoCombatTest, ScriptedCombats) {
  struct Case {
    std::vector<std::string> script;
    std::vector<std::string> strikes;
    int alden_hp;
    int vesk_hp;
    std::int64_t state;
  };
  const std::vector<Case> cases{
      {{"end"}, {}, 18, 33, 42},
      {{"hit1"}, {"hit", "miss"}, 18, 30, 1250496027},
      {{"MISS1", "crit2"}, {"miss", "crit"}, 0, 33, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script.front());
    restart();
    set_mode("Classic");
    const Fight done = fight(alden, vesk, c.script);
    EXPECT_EQ(done.strikes, c.strikes);
    EXPECT_EQ(alden->get_hp(), c.alden_hp);
    EXPECT_EQ(vesk->get_hp(), c.vesk_hp);
    EXPECT_EQ(static_random::get_combat_random_state(), c.state);
    if (c.alden_hp == 0) {
      const std::vector<const PlaybackBrush*> damage = done.phases.back().get("damage_crit");
      ASSERT_EQ(damage.size(), 1u);
      EXPECT_EQ(damage[0]->value("damage"), Value(36));
      EXPECT_EQ(damage[0]->value("true_damage"), Value(18));
    }
  }
}

// A project expression reaches the figures; a skill's per-strike accuracy
// counts in the main set and not in the copy.
TEST_F(DemoCombatTest, ExpressionsReachBothSetsOfFigures) {
  const std::string hit = "combat_calcs.compute_hit(unit, target, unit.get_weapon(), target.get_weapon(), 'attack', (0, 0))";
  const std::string copy_hit =
      "combat_calcs_no_dynamic.compute_hit(unit, target, unit.get_weapon(), target.get_weapon(), 'attack', (0, 0))";
  const ConditionArgs args{.unit1 = alden, .unit2 = vesk};
  EXPECT_EQ(conditions::evaluate(hit, args), Value(90));
  EXPECT_EQ(conditions::evaluate(copy_hit, args), Value(90));
  EXPECT_EQ(conditions::evaluate("combat_calcs.damage(unit, None)", args), Value(10));
  EXPECT_EQ(conditions::evaluate("combat_calcs.compute_crit(unit, target, None, None, 'attack', (0, 0))", args),
            Value());

  register_native<SureHand>(get_skill_components());
  auto prefab = std::make_shared<SkillPrefab>("Sure Hand", "Sure Hand", "");
  prefab->add_component(std::static_pointer_cast<SkillComponent>(get_skill_components().find("test_sure_hand")->make({})));
  db().skills.append(prefab, true);
  auto skill = create_skill(alden.get(), "Sure Hand");
  g.register_skill(skill);
  alden->add_skill(skill);
  epoch::alter_state();
  EXPECT_EQ(conditions::evaluate(hit, args), Value(100));
  EXPECT_EQ(conditions::evaluate(copy_hit, args), Value(90));
}

}  // namespace
}  // namespace qv
