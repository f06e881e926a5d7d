#pragma once
// A battle scenario: start-up's wiring over the demo, an engine clock
// stepped by hand in 16 ms frames, buttons given to the stack frame by
// frame, and a note of each distinct stack seen after an update.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/state_machine.h"
#include "engine/rules/phase_controller.h"
#include "engine/platform/surface_ops.h"
#include "events/event_fixture.h"
#include "engine/sound/sound_thread.h"
#include "harness/recording_events.h"
#include "harness/recording_sound.h"
#include "harness/test_support.h"
#include "startup/wiring.h"

namespace qv::test {

class BattleScenario : public EventFixture {
 protected:
  using Stack = std::vector<std::string>;

  void SetUp() override {
    EventFixture::SetUp();
    startup::wire_engine();
    auto recording = std::make_unique<RecordingSound>();
    sound = recording.get();
    saved_sound_ = replace_sound_thread(std::move(recording));
  }
  void TearDown() override {
    replace_sound_thread(std::move(saved_sound_));
    EventFixture::TearDown();
  }

  // One frame of `ms`: the stack updated with the button, and again at
  // once while a state asks; each stack seen after an update is noted once.
  void frame(const std::string& button = {}, std::int64_t ms = 16) {
    EventFixture::frame(ms);
    StateMachine::UpdateResult result = g.state().update(button, surface);
    note_stack();
    for (int i = 0; result.repeat && i < 50; ++i) {
      result = g.state().update({}, surface);
      note_stack();
    }
  }
  void note_stack() {
    Stack names = g.state().state_names();
    if (stacks.empty() || stacks.back() != names) stacks.push_back(std::move(names));
  }
  // Frames until the top is no longer `name` (at most `limit`).
  void run_while_top(const std::string& name, int limit = 1000) {
    for (int i = 0; i < limit && g.state().current() == name; ++i) frame();
  }
  // The demo's Prologue in the player's phase, stacked as `names`, the
  // game's events recording what is fired.
  RecordingEvents& prologue(const Stack& names) {
    g.clear();
    g.build_new();
    g.start_level("0");
    auto owned = std::make_unique<RecordingEvents>();
    RecordingEvents& recording = *owned;
    g.events = std::move(owned);
    g.phase->current = 0;  // the player's phase
    g.load_states(names);
    stacks.clear();
    return recording;
  }

  ScenarioFolder folder;
  Surface surface = engine::create_surface({240, 160});
  std::vector<Stack> stacks;
  RecordingSound* sound = nullptr;

 private:
  std::unique_ptr<SoundController> saved_sound_;
};

}  // namespace qv::test
