// The Prologue's first computer phase as start-up wires it: the phase's
// states drive the AI controller over the demo's presets and AI groups.
// Each test notes, frame by frame, the group and widening lines logged
// and when a computer unit first leaves its tile, strikes and waits, so
// the order of what happened shows however the strike's combat is played.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/state.h"
#include "engine/core/state_machine.h"
#include "engine/core/state_registry.h"
#include "engine/game/game_state.h"
#include "engine/movement/movement_system.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/phase_controller.h"
#include "harness/battle_scenario.h"
#include "harness/log_capture.h"
#include "utilities/static_random.h"

namespace qv {
namespace {

// Plays the queued walks to their end, then leaves.
class WalkToTheEnd final : public State {
 public:
  WalkToTheEnd(std::string name, StateContext& context, GameState& g) : State(std::move(name), context), g_(g) {}
  HookResult update() override {
    if (g_.movement) g_.movement->update();
    if (!g_.movement || g_.movement->empty()) g_.state().back();
    return HookResult::None;
  }

 private:
  GameState& g_;
};

class PrologueAITest : public test::BattleScenario {
 protected:
  void SetUp() override {
    BattleScenario::SetUp();
    prologue({"free", "turn_change", "status_endstep", "ai"});
    // The raiders' fights are rolled: one seed for every run keeps their
    // outcome (everyone survives turn one) and so the timeline the same.
    static_random::set_seed(0);
    g.turncount = 1;
    for (const auto& unit : g.units())
      if (unit->position && unit->team != "player") start_tiles[unit->nid] = *unit->position;
  }

  // Puts the player's unit on the tile.
  void place(const std::string& nid, Point tile) {
    auto unit = g.get_unit(nid);
    ASSERT_TRUE(unit);
    g.leave(*unit);
    g.arrive(*unit, tile);
  }

  // Ends the player's phase with its units left to their presets and plays
  // frames until the player's second turn, noting the timeline.
  void play_turn_one() {
    test::LogCapture log;
    std::size_t lines_seen = 0;
    std::set<std::string> noted;
    const auto note_once = [&](const std::string& what) {
      if (noted.insert(what).second) timeline.push_back(what);
    };
    for (int i = 0; i < 6000 && !(g.turncount == 2 && g.state().current() == "free"); ++i) {
      // Combats are fought now; the experience screen they push is not
      // built yet, and its placeholder leaves on BACK.
      frame(g.state().current() == "exp" ? "BACK" : "");
      for (; lines_seen < log.lines().size(); ++lines_seen) {
        const std::string& line = log.lines()[lines_seen].message;
        if (line.rfind("AI group ", 0) == 0 || line == "Widening search!") timeline.push_back(line);
      }
      for (const auto& [nid, tile] : start_tiles) {
        const auto unit = g.get_unit(nid);
        if (unit->position != tile) note_once(nid + " moved");
        if (unit->has_attacked()) note_once(nid + " struck");
        if (unit->finished()) note_once(nid + " waited");
      }
    }
    ASSERT_EQ(g.turncount, 2);
    ASSERT_EQ(g.state().current(), "free");
  }

  std::map<std::string, Point> start_tiles;
  std::vector<std::string> timeline;
};

TEST_F(PrologueAITest, OnTurnOneNoComputerUnitStirs) {
  // 101 finds no one within two moves, widens its search to the whole map
  // and drops the goal it found there, its group not being ready; 102 has
  // no one within a move, the guards no one in range and 201 no enemy
  // within two moves.
  play_turn_one();
  EXPECT_EQ(timeline, std::vector<std::string>{"Widening search!"});
  EXPECT_FALSE(g.ai_group_active("raiders"));
  for (const auto& [nid, tile] : start_tiles) EXPECT_EQ(g.get_unit(nid)->position, tile) << nid;
}

TEST_F(PrologueAITest, BrisaInBothRaidersReachWakesTheGroupAndTheFirstStrikesAfterTheSecond) {
  place("Brisa", {9, 6});
  // Until the engine has its own movement screen, the walks play through
  // the stand-in.
  if (!g.state_registry().has_class("MovementState"))
    g.state_registry().register_class("MovementState", [&game = g](std::string name, StateContext& context) {
      return std::make_unique<WalkToTheEnd>(std::move(name), context, game);
    });
  play_turn_one();
  const std::vector<std::string> expected{
      "AI group raiders is not ready to trigger",  // 101 found Brisa first and stays
      "AI group raiders activate!",                // 102 found her too
      "102 moved",
      "102 struck",
      "102 waited",
      "AI group raiders activate!",  // woken by the ping, 101 plays again
      "101 moved",
      "101 struck",
      "101 waited",
  };
  EXPECT_EQ(timeline, expected);
  EXPECT_TRUE(g.ai_group_active("raiders"));
}

}  // namespace
}  // namespace qv
