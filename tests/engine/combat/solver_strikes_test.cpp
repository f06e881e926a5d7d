// One strike of the combat phase solver: its rolls by mode and token, the
// order of the strike hooks and marks, the guard hit, splash targets and
// the use of an item on an empty tile. Recording components write a
// CastSound named after each hook they answer into the phase's records, so
// the records show the order of hooks and marks.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/database/component_registry.h"
#include "engine/component_system/native_component.h"
#include "engine/combat/solver_fixture.h"
#include "harness/combat_run.h"
#include "utilities/static_random.h"

namespace qv::test {
namespace {

std::string strike_text(Strike strike) {
  return strike == Strike::HIT ? "hit" : strike == Strike::CRIT ? "crit" : "miss";
}

struct ItemRecorder : ItemComponent {
  static ComponentSpec spec() { return {"ItemRecorder", "test_item_recorder", {}, {}, {}, ""}; }
  void on_hit(ActionList&, PlaybackList& playback, UnitObject*, ItemObject*, UnitObject*, ItemObject*, Point,
              std::string_view, const AttackInfo&) const {
    playback.append(playback::CastSound("on_hit"));
  }
  void on_crit(ActionList&, PlaybackList& playback, UnitObject*, ItemObject*, UnitObject*, ItemObject*, Point,
               std::string_view, const AttackInfo&) const {
    playback.append(playback::CastSound("on_crit"));
  }
  void on_miss(ActionList&, PlaybackList& playback, UnitObject*, ItemObject*, UnitObject*, ItemObject*, Point,
               std::string_view, const AttackInfo&) const {
    playback.append(playback::CastSound("on_miss"));
  }
  void after_strike(ActionList&, PlaybackList& playback, UnitObject*, ItemObject*, UnitObject*, ItemObject*,
                    std::string_view, const AttackInfo&, Strike strike) const {
    playback.append(playback::CastSound("item after_strike " + strike_text(strike)));
  }
};

struct SkillRecorder : SkillComponent {
  static ComponentSpec spec() { return {"SkillRecorder", "test_skill_recorder", {}, {}, {}, ""}; }
  void before_crit(ActionList&, PlaybackList& playback, UnitObject&, ItemObject*, UnitObject*, ItemObject*,
                   std::string_view, const AttackInfo&) const {
    playback.append(playback::CastSound("before_crit"));
  }
  void after_strike(ActionList&, PlaybackList& playback, UnitObject& unit, ItemObject*, UnitObject*, ItemObject*,
                    std::string_view, const AttackInfo&, Strike strike) const {
    playback.append(playback::CastSound(unit.nid + " after_strike " + strike_text(strike)));
  }
  void after_take_strike(ActionList&, PlaybackList& playback, UnitObject& unit, ItemObject*, UnitObject*, ItemObject*,
                         std::string_view, const AttackInfo&, Strike strike) const {
    playback.append(playback::CastSound(unit.nid + " after_take_strike " + strike_text(strike)));
  }
};

class SolverStrikesTest : public SolverTest {
 protected:
  void SetUp() override {
    SolverTest::SetUp();
    register_native<ItemRecorder>(get_item_components());
    register_native<SkillRecorder>(get_skill_components());
    add_component(*attacker->get_weapon(), "test_item_recorder");
    teach(*attacker, "Recorder", "test_skill_recorder");
    teach(*defender, "Recorder", "test_skill_recorder");
    if (!g.current_mode) g.current_mode.emplace();
    static_random::set_combat_random_state(42);
  }

  void set_mode(const char* mode) { g.current_mode->rng_mode = mode; }

  // The attacker's first phase, solved alone.
  PlaybackList first_attack(CombatPhaseSolver& solver) {
    solver.do_phase();
    solver.setup_next_state();
    return solver.do_phase().second;
  }

  // The hook records and marks of a phase, in order.
  static std::vector<std::string> trace(const PlaybackList& playback) {
    std::vector<std::string> out;
    for (const PlaybackBrush& record : playback) {
      const std::string_view nid = record.nid();
      if (nid == "cast_sound") out.push_back(record.value("sound").as_string());
      if (nid.starts_with("mark_")) out.emplace_back(nid);
    }
    return out;
  }

  static std::int64_t draws_since_42() {
    LCG stream(42);
    for (std::int64_t n = 0; n < 20; ++n) {
      if (stream.serialize() == static_random::get_combat_random_state()) return n;
      stream.randint(0, 99);
    }
    return -1;
  }
};

// A landed hit marks before its after-strike hooks, a miss after them; a
// critical asks the skills' before_crit first. "CRIT1" in capitals makes a
// critical with criticals off.
TEST_F(SolverStrikesTest, StrikeHooksAndMarksComeInTheirOrder) {
  struct Case {
    const char* token;
    std::vector<std::string> trace;
  };
  const std::vector<Case> cases{
      {"hit1",
       {"on_hit", "mark_hit", "item after_strike hit", "Att after_strike hit", "Def after_take_strike hit"}},
      {"CRIT1",
       {"before_crit", "on_crit", "mark_crit", "item after_strike crit", "Att after_strike crit",
        "Def after_take_strike crit"}},
      {"miss1",
       {"on_miss", "item after_strike miss", "Att after_strike miss", "Def after_take_strike miss", "mark_miss"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    auto solver = one_on_one({c.token});
    EXPECT_EQ(trace(first_attack(*solver)), c.trace);
    EXPECT_EQ(draws_since_42(), 0) << "a scripted strike draws nothing";
  }
}

// The roll of one strike against its chance, by mode and token: a chance
// of 0 misses whatever the mode, a scripted hit lands on 0, a scripted miss
// misses on 100; "Lucky" draws nothing and decides by allegiance;
// "Grandmaster" still draws its critical roll.
TEST_F(SolverStrikesTest, RollsByModeAndToken) {
  struct Case {
    const char* mode;
    const char* token;
    const char* striker;
    int hit;
    std::optional<int> crit;
    const char* mark;
    int draws;
  };
  const std::vector<Case> cases{
      {"Classic", "--", "Att", 82, std::nullopt, "mark_hit", 1},
      {"Classic", "--", "Att", 81, std::nullopt, "mark_miss", 1},
      {"Grandmaster", "--", "Att", 0, 50, "mark_miss", 0},
      {"Grandmaster", "--", "Att", 1, 0, "mark_hit", 1},
      {"Lucky", "--", "Att", 1, 5, "mark_crit", 0},
      {"Lucky", "--", "Def", 99, 50, "mark_miss", 0},
      {"Lucky", "--", "Def", 100, 50, "mark_hit", 0},
      {"True Hit", "hit1", "Att", 0, 50, "mark_hit", 0},
      {"True Hit", "miss1", "Att", 100, 50, "mark_miss", 0},
  };
  set_constant("crit", true);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.token + " " + c.striker + " " + std::to_string(c.hit));
    set_mode(c.mode);
    static_random::set_combat_random_state(42);
    PhaseFigures::Row& row = figures->rows[c.striker];
    row.hit = c.hit;
    row.crit = c.crit;
    auto solver = one_on_one();
    solver->current_command = c.token;
    UnitObject& striker = c.striker == std::string("Att") ? *attacker : *defender;
    UnitObject& target = c.striker == std::string("Att") ? *defender : *attacker;
    ActionList actions;
    PlaybackList playback;
    solver->process(actions, playback, striker, target, *target.position, striker.get_weapon().get(),
                    target.get_weapon().get(), "attack", {0, 0}, false);
    EXPECT_EQ(playback.get("mark_hit").size() + playback.get("mark_crit").size() + playback.get("mark_miss").size(),
              1u);
    EXPECT_FALSE(playback.get(c.mark).empty());
    EXPECT_EQ(draws_since_42(), c.draws);
  }
}

// A guard hit (pair-up on, the defender's gauge full and a traveler
// carried) lands with no damage whatever the rolls, which are still drawn:
// its own three records and a guard mark, no hit or after-strike hooks, and
// the defender's gauge back to 0 at once.
TEST_F(SolverStrikesTest, AGuardHitDealsNothingAndEmptiesTheGauge) {
  set_constant("pairup", true);
  set_mode("True Hit");
  figures->rows["Att"].hit = 0;
  defender->traveler = "Rider";
  defender->set_guard_gauge(defender->get_max_guard_gauge());
  ASSERT_GT(defender->get_guard_gauge(), 0);
  auto solver = one_on_one();
  const PlaybackList playback = first_attack(*solver);

  std::vector<std::string> records;
  for (const PlaybackBrush& record : playback) {
    std::string text(record.nid());
    if (record.nid() == "damage_hit")
      text += " " + record.value("damage").repr() + " " + record.value("true_damage").repr();
    if (record.nid() == "hit_sound") text += " " + record.value("sound").as_string();
    if (record.nid() == "hit_anim") text += " " + record.value("anim").as_string();
    if (record.nid() == "mark_hit") text += record.value("guard_hit").truthy() ? " guard" : " plain";
    records.push_back(text);
  }
  EXPECT_EQ(records, (std::vector<std::string>{"attacker_phase", "damage_hit 0 0", "hit_sound No Damage",
                                               "hit_anim MapNoDamage", "mark_hit guard"}));
  EXPECT_EQ(defender->get_guard_gauge(), 0);
  EXPECT_EQ(draws_since_42(), 2) << "the two draws of True Hit";
}

// Splash units are struck on the round's first strike only, unless
// `double_splash`; a later strike passes over an entry left with neither
// defender nor splash instead of using the item on the attacker's tile.
TEST_F(SolverStrikesTest, SplashIsStruckOnTheFirstStrikeUnlessDoubleSplash) {
  auto bystander = fighter("Near", "enemy", Point{3, 1}, {}, "");
  figures->rows["Att"].phases = 2;
  figures->rows["Att"].phases_alone = 2;
  figures->rows["Def"].counters = false;
  const auto marks_on = [](const std::vector<PlaybackList>& phases, const std::string& nid) {
    int count = 0;
    for (const PlaybackList& phase : phases)
      for (const PlaybackBrush* mark : phase.get("mark_hit")) count += mark->unit("defender")->nid == nid;
    return count;
  };
  for (const bool double_splash : {false, true}) {
    SCOPED_TRACE(double_splash);
    set_constant("double_splash", double_splash);
    CombatPhaseSolver with_defender(attacker, attacker->get_weapon(), {attacker->get_weapon()}, {defender},
                                    {{bystander}}, {defender->position}, defender, defender->get_weapon());
    const auto phases = run_combat(with_defender);
    EXPECT_EQ(marks_on(phases, "Def"), 2);
    EXPECT_EQ(marks_on(phases, "Near"), double_splash ? 2 : 1);
  }

  set_constant("double_splash", false);
  CombatPhaseSolver splash_only(attacker, attacker->get_weapon(), {attacker->get_weapon()}, {nullptr}, {{bystander}},
                                {Point{2, 1}}, nullptr, nullptr);
  const auto phases = run_combat(splash_only);
  EXPECT_EQ(phase_names(phases), (std::vector<std::string>{"A", "A"}));
  EXPECT_EQ(marks_on(phases, "Near"), 1);
  EXPECT_EQ(marks_on(phases, "Att"), 0) << "no use on the attacker's own tile";
}

// An entry with nobody on it and no splash: the item's hit on its user, a
// mark of the user on itself, no roll.
TEST_F(SolverStrikesTest, AnEmptyTileIsTheItemsUseOnItsUser) {
  CombatPhaseSolver solver(attacker, attacker->get_weapon(), {attacker->get_weapon()}, {nullptr}, {{}}, {Point{4, 4}},
                           nullptr, nullptr);
  const auto phases = run_combat(solver);
  ASSERT_EQ(phase_names(phases), (std::vector<std::string>{"A"}));
  EXPECT_EQ(trace(phases[1]), (std::vector<std::string>{"on_hit", "mark_hit"}));
  const PlaybackBrush& mark = *phases[1].get("mark_hit").front();
  EXPECT_EQ(mark.unit("attacker"), attacker.get());
  EXPECT_EQ(mark.unit("defender"), attacker.get());
  EXPECT_EQ(draws_since_42(), 0);
}

// A strike partner strikes the entries' units only: an entry with nobody on
// it, which its leader used on the empty tile, is passed over, never used by
// the partner on itself.
TEST_F(SolverStrikesTest, AStrikePartnerPassesOverAnEmptyTile) {
  auto ally = fighter("Ally", "player", Point{1, 2}, {}, "Iron Sword");
  attacker->strike_partner = ally;
  figures->rows["Def"].counters = false;
  CombatPhaseSolver solver(attacker, attacker->get_weapon(), {attacker->get_weapon(), attacker->get_weapon()},
                           {defender, nullptr}, {{}, {}}, {defender->position, Point{4, 4}}, defender,
                           defender->get_weapon());
  const auto phases = run_combat(solver);
  ASSERT_EQ(phase_names(phases), (std::vector<std::string>{"A", "AP"}));
  const auto marks = [](const PlaybackList& phase) {
    std::vector<std::string> out;
    for (const PlaybackBrush& record : phase)
      if (record.nid() == "mark_hit") out.push_back(record.unit("attacker")->nid + " on " + record.unit("defender")->nid);
    return out;
  };
  EXPECT_EQ(marks(phases[1]), (std::vector<std::string>{"Att on Def", "Att on Att"}));
  EXPECT_EQ(marks(phases[2]), (std::vector<std::string>{"Ally on Def"}));
  EXPECT_EQ(trace(phases[2]), (std::vector<std::string>{"mark_hit", "Def after_take_strike hit"}))
      << "the partner strikes with its own weapon, never the leader's on an empty tile";
}

}  // namespace
}  // namespace qv::test
