// The instant combat on the demo's Prologue: Alden (Iron Sword) against
// the boss Vesk beside him, and Brisa (Javelin, canto) against the fighter
// 105 (Iron Axe, a droppable Elixir). From combat stream state 42 under
// "Classic" Alden hits once and Vesk misses once; under "Lucky" Brisa's
// first strike is a critical that kills.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/actions/action_log.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/markers.h"
#include "engine/actions/record_actions.h"
#include "engine/board/target_system.h"
#include "engine/combat/base_combat.h"
#include "engine/combat/simple_combat.h"
#include "engine/game/controllers/script_events.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "harness/command_fixture.h"
#include "utilities/static_random.h"

namespace qv {
namespace {

class InstantCombatTest : public test::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    begin();
    install_script_event_starter([this](std::string_view name, std::string_view script, const EventTrigger& t) {
      scripts.push_back({std::string(name), std::string(script), t});
      return true;
    });
  }
  void TearDown() override {
    install_script_event_starter({});
    CommandTest::TearDown();
  }

  // The Prologue afresh: Alden beside Vesk, 105 beside Brisa, stream 42.
  void begin() {
    events = &on_free_cursor();
    beside("Alden", "Vesk");
    beside("105", "Brisa");
    static_random::set_combat_random_state(42);
  }
  void beside(const std::string& mover, const std::string& target) {
    const std::optional<Point> tile = g.target_system->get_nearest_open_tile(*unit(mover), at(target));
    ASSERT_TRUE(tile);
    if (unit(mover)->position) g.leave(*unit(mover));
    g.arrive(*unit(mover), *tile);
  }
  void mode(const std::string& name) { g.current_mode->rng_mode = name; }

  // `script` decides the strikes ("hit1", "miss2", ...); the units in
  // `splashed` stand in the strike's splash.
  std::unique_ptr<SimpleCombat> fight(const std::string& attacker, const std::string& defender,
                                      std::vector<std::string> script = {},
                                      const std::vector<std::string>& splashed = {}) {
    const std::shared_ptr<ItemObject> weapon = unit(attacker)->get_weapon();
    const Point tile = at(defender);
    std::vector<Point> splash;
    for (const std::string& nid : splashed) splash.push_back(at(nid));
    return std::make_unique<SimpleCombat>(g, unit(attacker), weapon, CombatEntries{{weapon}, {tile}, {tile}, {splash}},
                                          std::move(script));
  }
  static void finish(CombatController& combat) {
    for (int i = 0; i < 10 && !combat.update(); ++i) {
    }
  }

  // The record actions and turnwheel lines logged from `from` on.
  std::vector<std::pair<std::string, Value>> records_from(std::size_t from) const {
    std::vector<std::pair<std::string, Value>> out;
    const auto& actions = g.action_log().actions;
    for (std::size_t i = from; i < actions.size(); ++i)
      if (const auto* update = dynamic_cast<const UpdateRecords*>(actions[i].get()))
        out.emplace_back(update->record_type, update->data);
    return out;
  }
  std::vector<std::string> lines_from(std::size_t from) const {
    std::vector<std::string> out;
    const auto& actions = g.action_log().actions;
    for (std::size_t i = from; i < actions.size(); ++i)
      if (const auto* message = dynamic_cast<const Message*>(actions[i].get())) out.push_back(message->message);
    return out;
  }
  static Value nids(std::initializer_list<Value> values) { return Value::list(values); }

  struct Started {
    std::string name;
    std::string script;
    EventTrigger trigger;
  };
  test::RecordingEvents* events = nullptr;
  std::vector<Started> scripts;
};

TEST_F(InstantCombatTest, AldenOnVeskHandsOutTheAftermathAndRewindsToTheSameRolls) {
  mode("Classic");
  auto alden = unit("Alden");
  auto vesk = unit("Vesk");
  const int exp_before = alden->exp;
  const std::size_t before = g.action_log().actions.size();
  auto combat = fight("Alden", "Vesk");
  EXPECT_EQ(alden->get_hp(), 18);
  EXPECT_EQ(vesk->get_hp(), 30);
  EXPECT_EQ(events->fired, (std::vector<std::string>{"combat_start"}));
  finish(*combat);

  using Records = std::vector<std::pair<std::string, Value>>;
  EXPECT_EQ(records_from(before),
            (Records{{"miss", nids({Value("Vesk"), Value("Alden")})},
                     {"hit", nids({Value("Alden"), Value("Vesk")})},
                     {"damage", nids({Value("Alden"), Value("Vesk"), Value("Iron Sword"), Value(3), Value(3),
                                      Value("hit")})}}));
  EXPECT_EQ(lines_from(before), (std::vector<std::string>{"Alden attacked Vesk"}));
  // A strike each, the miss counting too.
  EXPECT_EQ(alden->wexp.get("Sword", 0), 32);
  EXPECT_EQ(vesk->wexp.get("Sword", 0), 32);
  // 10 e^(4 x 0.035) = 11.50, granted at once.
  EXPECT_EQ(alden->exp, exp_before + 11);
  EXPECT_TRUE(g.exp_instance.items().empty());
  const std::vector<std::string> queued = g.state().temp_state();
  EXPECT_EQ(std::count(queued.begin(), queued.end(), "exp"), 0);
  ASSERT_GE(queued.size(), 3U);
  EXPECT_EQ(std::vector<std::string>(queued.end() - 3, queued.end()),
            (std::vector<std::string>{"clear", "free", "wait"}));
  EXPECT_EQ(events->fired, (std::vector<std::string>{"combat_start", "combat_end"}));

  // Rewinding every entry of the combat puts everything back, and the same
  // attack rolls the same.
  const std::int64_t after = static_random::get_combat_random_state();
  g.action_log().hard_remove(*g.action_log().actions[before]);
  EXPECT_EQ(vesk->get_hp(), 33);
  EXPECT_EQ(alden->exp, exp_before);
  EXPECT_EQ(alden->wexp.get("Sword", 0), 31);
  EXPECT_EQ(static_random::get_combat_random_state(), 42);
  auto again = fight("Alden", "Vesk");
  EXPECT_EQ(vesk->get_hp(), 30);
  EXPECT_EQ(alden->get_hp(), 18);
  finish(*again);
  EXPECT_EQ(static_random::get_combat_random_state(), after);
}

TEST_F(InstantCombatTest, ExperienceReachingALevelWaitsForTheExperienceScreen) {
  mode("Classic");
  auto alden = unit("Alden");
  alden->exp = 90;
  auto combat = fight("Alden", "Vesk");
  finish(*combat);
  EXPECT_EQ(alden->exp, 90);
  ASSERT_EQ(g.exp_instance.items().size(), 1U);
  EXPECT_EQ(g.exp_instance.items()[0], Value::tuple({alden->memo_key(), Value(11), Value(), Value("init")}));
  const std::vector<std::string> queued = g.state().temp_state();
  EXPECT_EQ(std::count(queued.begin(), queued.end(), "exp"), 1);
}

TEST_F(InstantCombatTest, BrisaKillsTheFighterTakesItsElixirAndMovesOn) {
  mode("Lucky");
  auto brisa = unit("Brisa");
  auto fighter = unit("105");
  const Point fighter_tile = at("105");
  const int exp_before = brisa->exp;
  const int lance_before = brisa->wexp.get("Lance", 0);
  std::shared_ptr<ItemObject> elixir;
  for (const auto& item : fighter->items)
    if (item->nid == "Elixir") elixir = item;
  ASSERT_TRUE(elixir && elixir->droppable);
  elixir->data.set_item("uses", Value(1));
  const std::size_t before = g.action_log().actions.size();

  auto combat = fight("Brisa", "105");
  finish(*combat);

  ASSERT_GE(events->records.size(), 2U);
  const EventTrigger& death = events->records[1];
  EXPECT_EQ(death.nid, "combat_death");
  EXPECT_EQ(death.unit1, fighter);
  EXPECT_EQ(death.unit2, brisa);
  EXPECT_EQ(death.position, fighter_tile);
  EXPECT_EQ(events->fired.back(), "unit_death");

  using Records = std::vector<std::pair<std::string, Value>>;
  EXPECT_EQ(records_from(before),
            (Records{{"crit", nids({Value("Brisa"), Value("105")})},
                     {"damage", nids({Value("Brisa"), Value("105"), Value(brisa->get_weapon()->nid), Value(21),
                                      Value(20), Value("crit")})},
                     {"kill", nids({Value("Brisa"), Value("105")})}}));
  const std::string fighter_name = fighter->name.value_or("105");
  EXPECT_EQ(lines_from(before), (std::vector<std::string>{"Brisa attacked " + fighter_name,
                                                          "Prevailed over " + fighter_name}));

  // The Elixir leaves the fighter refilled; an event of its own gives it.
  EXPECT_EQ(std::find(fighter->items.begin(), fighter->items.end(), elixir), fighter->items.end());
  EXPECT_EQ(elixir->data.get("uses"), elixir->data.get("starting_uses"));
  ASSERT_EQ(scripts.size(), 1U);
  EXPECT_EQ(scripts[0].name, "DropItem0");
  EXPECT_EQ(scripts[0].script, "give_item;{unit};" + std::to_string(elixir->uid) + ";;no_banner");
  EXPECT_EQ(scripts[0].trigger.unit1, brisa);
  EXPECT_EQ(scripts[0].trigger.unit2, fighter);

  EXPECT_EQ(brisa->wexp.get("Lance", 0), lance_before + 2) << "a kill doubles";
  EXPECT_EQ(brisa->exp, exp_before + 28) << "9.66 x 3";
  // Canto: the cursor on her, "move" with her movement left.
  EXPECT_EQ(cursor().get_position(), brisa->position);
  const std::vector<std::string> queued = g.state().temp_state();
  EXPECT_NE(std::find(queued.begin(), queued.end(), "move"), queued.end());
  EXPECT_NE(std::find(queued.begin(), queued.end(), "dying"), queued.end());
  EXPECT_TRUE(fighter->is_dying);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// Until an event manager runs them, the drop's event is carried out at
// once: the Elixir reaches Brisa.
TEST_F(InstantCombatTest, WithoutAnEventManagerTheDropStillReachesItsReceiver) {
  install_script_event_starter({});
  mode("Lucky");
  std::shared_ptr<ItemObject> elixir;
  for (const auto& item : unit("105")->items)
    if (item->nid == "Elixir") elixir = item;
  ASSERT_TRUE(elixir);
  auto combat = fight("Brisa", "105");
  finish(*combat);
  const auto& held = unit("Brisa")->items;
  EXPECT_NE(std::find(held.begin(), held.end(), elixir), held.end());
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// The base rules of the aftermath, each fight decided by its script.

// One side gains: the attacker when it is a living player unit, else a
// living player defender; a player unit attacked by another gains nothing.
TEST_F(InstantCombatTest, OnlyOneSideGainsExperience) {
  struct Case {
    const char* what;
    const char* attacker;
    const char* defender;
    std::vector<std::string> script;
    const char* gains;  // null: nobody
  };
  const Case cases[] = {
      {"two player units", "Alden", "Brisa", {"hit1", "end"}, "Alden"},
      {"an enemy attacks", "Vesk", "Alden", {"miss1", "hit2", "end"}, "Alden"},
      {"the player attacker falls", "Alden", "Vesk", {"hit1", "hit2", "hit2"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    begin();
    mode("Classic");
    const int attacker_before = unit(c.attacker)->exp;
    const int defender_before = unit(c.defender)->exp;
    auto combat = fight(c.attacker, c.defender, c.script);
    ASSERT_FALSE(combat->get_from_full_playback("mark_hit").empty());
    finish(*combat);
    const std::string gains = c.gains ? c.gains : "";
    EXPECT_EQ(unit(c.attacker)->exp > attacker_before, gains == c.attacker);
    EXPECT_EQ(unit(c.defender)->exp > defender_before, gains == c.defender);
    if (gains != c.attacker) EXPECT_EQ(unit(c.attacker)->exp, attacker_before);
    if (gains != c.defender) EXPECT_EQ(unit(c.defender)->exp, defender_before);
  }
}

// A carried unit whose carrier fought gains at least `min_exp`, though it
// guarded nothing.
TEST_F(InstantCombatTest, ATravelerGainsTheLeastExperienceWithoutAGuard) {
  db().constants.get("pairup")->set_value(Value(true));
  db().constants.get("min_exp")->set_value(Value(4));
  mode("Classic");
  auto alden = unit("Alden");
  auto brisa = unit("Brisa");
  g.leave(*brisa);
  alden->traveler = brisa->nid;
  const int exp_before = brisa->exp;
  auto combat = fight("Alden", "Vesk", {"hit1", "miss2", "end"});
  finish(*combat);
  for (const PlaybackBrush* hit : combat->get_from_full_playback("mark_hit"))
    EXPECT_FALSE(hit->value("guard_hit").truthy());
  EXPECT_EQ(brisa->exp, exp_before + 4);
}

// The "kill" of a pair is recorded once however many strikes show the
// fallen unit, either way round; a fallen player unit also gets a "death".
TEST_F(InstantCombatTest, AKillIsRecordedOncePerPair) {
  using Records = std::vector<std::pair<std::string, Value>>;
  const Value alden_vesk = nids({Value("Alden"), Value("Vesk")});
  const Value vesk_alden = nids({Value("Vesk"), Value("Alden")});
  struct Case {
    const char* what;
    const char* weakened;
    int hp;  // the first strike leaves it standing, the second fells it
    std::vector<std::string> script;
    Records kills;
  };
  const Case cases[] = {
      {"the attacker's second hit kills", "Vesk", 5, {"hit1", "hit1"}, {{"kill", alden_vesk}}},
      {"the defender's second counter kills",
       "Alden",
       18,
       {"miss1", "hit2", "hit2"},
       {{"kill", vesk_alden}, {"death", vesk_alden}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    begin();
    mode("Classic");
    unit(c.weakened)->set_hp(c.hp);
    const std::size_t before = g.action_log().actions.size();
    auto combat = fight("Alden", "Vesk", c.script);
    EXPECT_EQ(combat->get_from_full_playback("mark_hit").size(), 2U);
    finish(*combat);
    Records kills;
    for (auto& entry : records_from(before))
      if (entry.first == "kill" || entry.first == "death") kills.push_back(entry);
    EXPECT_EQ(kills, c.kills);
  }
}

// A splash strike felling Brisa's foe and Alden beside it: with a player
// unit among the fallen, the enemy is "defeated" too.
TEST_F(InstantCombatTest, WhenAPlayerUnitFallsTooEveryFallenUnitWasDefeated) {
  mode("Classic");
  auto fighter = unit("105");
  fighter->set_hp(1);
  unit("Alden")->set_hp(1);
  const std::size_t before = g.action_log().actions.size();
  auto combat = fight("Brisa", "105", {"hit1"}, {"Alden"});
  finish(*combat);
  ASSERT_TRUE(fighter->is_dying);
  ASSERT_TRUE(unit("Alden")->is_dying);
  std::vector<std::string> lines = lines_from(before);
  ASSERT_EQ(lines.size(), 3U);
  std::sort(lines.begin() + 1, lines.end());
  const std::string fighter_name = fighter->name.value_or("105");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
            (std::vector<std::string>{"Alden was defeated", fighter_name + " was defeated"}));
}

// In an arena the fallen leave the map at once: no dying screen.
TEST_F(InstantCombatTest, AnArenaCombatRemovesTheFallenAtOnce) {
  mode("Lucky");
  auto fighter = unit("105");
  auto combat = fight("Brisa", "105");
  combat->flags.arena_combat = true;
  finish(*combat);
  EXPECT_EQ(events->fired.back(), "unit_death");
  EXPECT_FALSE(fighter->position);
  EXPECT_TRUE(fighter->dead);
  EXPECT_FALSE(fighter->is_dying);
  const std::vector<std::string> queued = g.state().temp_state();
  EXPECT_EQ(std::find(queued.begin(), queued.end(), "dying"), queued.end());
}

}  // namespace
}  // namespace qv
