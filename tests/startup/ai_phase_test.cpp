// The computer phase as start-up wires it on the demo's Prologue: the order
// it plays units in, the units it plays when the player's phase is ended
// with units left, and the phase's hand-over to the next.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/actions/action_log.h"
#include "engine/actions/markers.h"
#include "engine/game/controllers/ai_driver.h"
#include "engine/game/save_writer.h"
#include "engine/objects/region_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/phase_controller.h"
#include "engine/screens/battle/ai_state.h"
#include "harness/battle_scenario.h"
#include "harness/turn_change_saves.h"

namespace qv {
namespace {

// Finds nothing to do, as the idle driver, and notes each unit loaded with
// the phase it was loaded in.
class RecordingAI final : public AIDriver {
 public:
  explicit RecordingAI(GameState& g) : g_(g) {}
  void load_unit(std::shared_ptr<UnitObject> unit) override {
    if (unit) loaded.push_back(g_.phase->get_current() + ":" + unit->nid);
    AIDriver::load_unit(std::move(unit));
  }
  ActResult act() override {
    interrupt();
    return {};
  }
  void finalize() override { ++finalized; }

  std::vector<std::string> loaded;
  int finalized = 0;

 private:
  GameState& g_;
};

class AIPhaseTest : public test::BattleScenario {};

TEST_F(AIPhaseTest, EndingThePlayersPhasePlaysItsUnitsThenEachTeamByPriorityAndDistance) {
  prologue({"free", "turn_change", "status_endstep", "ai"});
  g.turncount = 1;
  auto owned = std::make_unique<RecordingAI>(g);
  RecordingAI& ai = *owned;
  g.ai = std::move(owned);
  const std::size_t logged = g.action_log().actions.size();
  for (int i = 0; i < 3000 && !(g.turncount == 2 && g.state().current() == "free"); ++i) frame();
  ASSERT_EQ(g.turncount, 2);
  // Brisa's closest enemy is 14 tiles off, Alden's 15; the enemies'
  // presets give 20, 20, 10, 10 and their closest enemies 13, 14, 21, 24.
  const std::vector<std::string> expected{"player:Brisa", "player:Alden", "enemy:101", "enemy:102",
                                          "enemy:103",    "enemy:Vesk",   "other:201"};
  EXPECT_EQ(ai.loaded, expected);
  EXPECT_EQ(ai.finalized, static_cast<int>(expected.size()));
  for (const auto& unit : g.units()) {
    EXPECT_FALSE(unit->has_run_ai) << unit->nid << ": cleared at the end of each phase";
    if (unit->team == "player") {
      EXPECT_FALSE(unit->finished()) << unit->nid << " never waited";
    }
  }
  // Frame by frame the phases follow in team order, and the turn rises
  // only when the player's phase comes back.
  std::vector<std::string> phases;
  for (const auto& seen : probes) {
    const std::string phase = seen.phase + "@" + std::to_string(seen.turn);
    if (phases.empty() || phases.back() != phase) phases.push_back(phase);
  }
  EXPECT_EQ(phases, (std::vector<std::string>{"player@1", "enemy@1", "other@1", "player@2"}));
  // Each banner locked the turnwheel for the computer's phases only.
  std::vector<bool> locks;
  for (std::size_t i = logged; i < g.action_log().actions.size(); ++i)
    if (const auto* marker = dynamic_cast<const LockTurnwheel*>(g.action_log().actions[i].get()))
      locks.push_back(marker->lock);
  EXPECT_EQ(locks, (std::vector<bool>{true, true, false})) << "enemy, other, then turn 2's player";
  // The enemy phase and the second turn saved; the "other" phase did not
  // (the cross-save records' file aside).
  wait_for_saves();
  EXPECT_EQ(test::turn_change_saves(), (std::vector<std::string>{"quorvane_demo-enemy_turn_change-0-1.p",
                                             "quorvane_demo-turn_change-0-2.p"}));
  auto ford = g.get_region("Ford");
  ASSERT_TRUE(ford);
  EXPECT_EQ(ford->time_left, 4) << "one turn off the Ford's five";
}

TEST_F(AIPhaseTest, TheOrderKeysArePriorityThenDistanceWithNoEnemyFirst) {
  prologue({"free"});
  struct Case {
    std::string nid;
    int priority;
    int distance;
  };
  const std::vector<Case> cases{{"Brisa", 0, 14}, {"Alden", 0, 15}, {"101", 20, 13},
                                {"102", 20, 14},  {"103", 10, 21},  {"Vesk", 10, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nid);
    const auto unit = g.get_unit(c.nid);
    ASSERT_TRUE(unit);
    EXPECT_EQ(ai_priority(db(), *unit), c.priority);
    EXPECT_EQ(distance_to_closest_enemy(g, *unit), c.distance);
  }
  // Alone on the map, a unit has no enemy: -1.
  for (const auto& unit : g.get_all_units())
    if (unit->nid != "Alden") unit->position.reset();
  EXPECT_EQ(distance_to_closest_enemy(g, *g.get_unit("Alden")), -1);
}

}  // namespace
}  // namespace qv
