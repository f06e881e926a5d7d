// The Prologue's first computer phase as start-up wires it: the phase's
// states drive the AI controller over the demo's presets and AI groups.
// Each test notes, frame by frame, the group and widening lines logged and when a
// computer unit first leaves its tile, strikes and waits, so the order of
// what happened shows however the strike's combat is played.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/phase_controller.h"
#include "harness/battle_scenario.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

class PrologueAITest : public test::BattleScenario {
 protected:
  void SetUp() override {
    BattleScenario::SetUp();
    prologue({"free", "turn_change", "status_endstep", "ai"});
    g.turncount = 1;
    for (const auto& unit : g.units())
      if (unit->position && unit->team != "player") start_tiles[unit->nid] = *unit->position;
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
      frame();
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

}  // namespace
}  // namespace qv
