#pragma once
// A battle scenario: start-up's wiring over the demo, an engine clock
// stepped by hand in 16 ms frames, buttons given to the stack frame by
// frame, a note of each distinct stack seen after an update, and a probe
// of every frame: the stack, turn, phase, cursor and the units on the map.
// Sound effects are recorded unless the fixture keeps the real sound
// controller (`real_sound`, set before SetUp).

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/state.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/phase_controller.h"
#include "engine/sound/sound_thread.h"
#include "events/event_fixture.h"
#include "harness/recording_events.h"
#include "harness/recording_sound.h"
#include "harness/test_support.h"
#include "startup/wiring.h"

namespace qv::test {

class BattleScenario : public EventFixture {
 protected:
  using Stack = std::vector<std::string>;

  struct UnitProbe {
    NID nid;
    std::optional<Point> position;
    int hp = 0;
    bool finished = false;
  };
  // The game as it stood at the end of one frame.
  struct FrameProbe {
    Stack stack;
    int turn = 0;
    NID phase;
    std::optional<Point> cursor;
    std::vector<UnitProbe> units;
  };

  void SetUp() override {
    EventFixture::SetUp();
    startup::wire_engine();
    if (!real_sound) {
      auto recording = std::make_unique<RecordingSound>();
      sound = recording.get();
      saved_sound_ = replace_sound_thread(std::move(recording));
      replaced_sound_ = true;
    }
  }
  void TearDown() override {
    if (replaced_sound_) replace_sound_thread(std::move(saved_sound_));
    EventFixture::TearDown();
  }

  // One frame of `ms`: the stack updated with the button, and again at
  // once while a state asks; each stack seen after an update is noted once,
  // and the frame's end is probed.
  void frame(const std::string& button = {}, std::int64_t ms = 16) {
    EventFixture::frame(ms);
    StateMachine::UpdateResult result = g.state().update(button, surface);
    note_stack();
    for (int i = 0; result.repeat && i < 50; ++i) {
      result = g.state().update({}, surface);
      note_stack();
    }
    picture = result.surface;
    probe();
  }
  void note_stack() {
    Stack names = g.state().state_names();
    if (stacks.empty() || stacks.back() != names) stacks.push_back(std::move(names));
  }
  void probe() {
    FrameProbe seen{g.state().state_names(), g.turncount, g.phase ? g.phase->get_current() : NID(),
                    g.cursor ? g.cursor->get_position() : std::nullopt, {}};
    for (const auto& unit : g.get_all_units())
      seen.units.push_back({unit->nid, unit->position, unit->get_hp(), unit->finished()});
    probes.push_back(std::move(seen));
  }
  // Frames until the top is no longer `name` (at most `limit`).
  void run_while_top(const std::string& name, int limit = 1000) {
    for (int i = 0; i < limit && g.state().current() == name; ++i) frame();
  }
  // Frames until `name` is on top, begun, with no change pending (at most
  // `limit`); true when it is.
  bool run_until_top(const std::string& name, int limit = 1000) {
    const auto settled = [&] {
      const State* top = g.state().current_state();
      return top && top->name() == name && top->processed && g.state().temp_state().empty();
    };
    for (int i = 0; i < limit && !settled(); ++i) frame();
    return settled();
  }
  // The topmost stacked state named `name` as a `T`, wherever it is on the
  // stack (a fade may cover it). Throws, failing the test, when no state of
  // that name is stacked or it is not a `T`.
  template <class T>
  T& stacked(const std::string& name) {
    const auto& states = g.state().state();
    for (auto it = states.rbegin(); it != states.rend(); ++it) {
      if ((*it)->name() != name) continue;
      if (auto* found = dynamic_cast<T*>(it->get())) return *found;
      throw std::runtime_error("the stacked state \"" + name + "\" is not of the expected class");
    }
    throw std::runtime_error("no state \"" + name + "\" is stacked");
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
    probes.clear();
    return recording;
  }

  // Set by a fixture's constructor to keep the program's sound controller.
  bool real_sound = false;
  ScenarioFolder folder;
  Surface surface = engine::create_surface({240, 160});
  // What the last frame drew.
  Surface picture;
  std::vector<Stack> stacks;
  std::vector<FrameProbe> probes;
  RecordingSound* sound = nullptr;

 private:
  std::unique_ptr<SoundController> saved_sound_;
  bool replaced_sound_ = false;
};

}  // namespace qv::test
