#pragma once
// The preparation screens over the demo's Chapter 1 as start-up wires
// them: the level built with its party on the "Start" tiles, events
// recorded instead of run, and helpers to reshape the formation, set the
// project's switches and open a screen stack.

#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/movement_actions.h"
#include "engine/objects/level_object.h"
#include "engine/objects/region_object.h"
#include "harness/battle_scenario.h"

namespace qv::test {

class PrepScreens : public BattleScenario {
 protected:
  using Names = std::vector<std::string>;

  // Chapter 1 in the player's phase, its five party units on "Start".
  RecordingEvents& chapter_one() {
    g.clear();
    g.build_new();
    g.start_level("1");
    auto owned = std::make_unique<RecordingEvents>();
    RecordingEvents& recording = *owned;
    g.events = std::move(owned);
    g.phase->current = 0;
    return recording;
  }
  // The "Start" region (4 x 3 tiles from (1, 11)) resized.
  void formation_size(int width, int height) { g.level()->get_region("Start")->size = {width, height}; }
  void set_constant(const std::string& nid, bool on) { db().constants.get(nid)->set_value(Value(on)); }
  void withdraw(const Names& nids) {
    for (const auto& nid : nids) action::apply(std::make_shared<LeaveMap>(g.get_unit(nid)));
  }
  void place(const std::string& nid, Point tile) {
    action::apply(std::make_shared<ArriveOnMap>(g.get_unit(nid), tile));
  }
  // Stacks the screens and runs until the top one rests (its fade-in
  // done).
  void open(const Names& names) {
    g.load_states(names);
    frame();
    run_while_top("transition_in");
    ASSERT_EQ(g.state().current(), names.back());
    sound->played.clear();
    stacks.clear();
  }
  template <typename Screen>
  Screen& top() {
    return static_cast<Screen&>(*g.state().current_state());
  }
  std::optional<Point> at(const std::string& nid) { return g.get_unit(nid)->position; }
};

}  // namespace qv::test
