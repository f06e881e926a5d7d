#pragma once
// The input screens over the demo's Prologue, through the game's stack:
// stored events to start, scripts opened as events, frames stepped with a
// button, a held direction or a typed key, and the sounds played.

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/input_manager.h"
#include "engine/core/state_machine.h"
#include "engine/core/transitions.h"
#include "engine/platform/raw_event.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/input/input_registration.h"
#include "engine/screens/party_transfer/party_transfer_registration.h"
#include "engine/sound/sound_thread.h"
#include "events/event_fixture.h"
#include "harness/recording_sound.h"

namespace qv::test {

class InputScreenTest : public EventFixture {
 protected:
  void SetUp() override {
    EventFixture::SetUp();
    register_transition_states(g.state_registry());
    register_input_states(g.state_registry(), g);
    // The stack copies the registry when the game starts, so every screen
    // joins before it does.
    register_party_transfer_states(g.state_registry(), g);
    start_prologue_with_events();
    auto recording = std::make_unique<RecordingSound>();
    sound = recording.get();
    saved_sound = replace_sound_thread(std::move(recording));
  }
  void TearDown() override {
    replace_sound_thread(std::move(saved_sound));
    EventFixture::TearDown();
  }
  void add_stored(const std::string& name, const std::string& script) {
    EventPrefab prefab(name);
    prefab.level_nid = "0";
    prefab.trigger = "none";
    prefab.set_source(script);
    db().events.append(std::move(prefab));
  }
  // Starts the script as an event and runs frames until `screen` is on top.
  void open(const std::string& script, const std::string& screen = "player_choice") {
    factory->made->_add_event_from_script("Asker", script, generic_trigger());
    for (int i = 0; i < 30 && g.state().current() != screen; ++i) press();
    ASSERT_EQ(g.state().current(), screen);
  }
  // One frame with a button; a direction is held for this frame only.
  void press(const std::string& button = {}) {
    const SDL_Keycode key = button == "UP"      ? SDLK_UP
                            : button == "DOWN"  ? SDLK_DOWN
                            : button == "LEFT"  ? SDLK_LEFT
                            : button == "RIGHT" ? SDLK_RIGHT
                                                : 0;
    EventFixture::frame(16);
    get_input_manager().process_input(key ? std::vector{engine::RawEvent::key_down(key)}
                                          : std::vector<engine::RawEvent>{});
    StateMachine::UpdateResult result = g.state().update(key ? std::string() : button, surface);
    for (int i = 0; result.repeat && i < 50; ++i) result = g.state().update({}, surface);
    if (key) get_input_manager().process_input({engine::RawEvent::key_up(key)});
  }
  // One frame in which a key goes down, typing `unicode`.
  void type(SDL_Keycode key, const std::string& unicode = {}) {
    EventFixture::frame(16);
    get_input_manager().process_input({engine::RawEvent::key_down(key, unicode)});
    StateMachine::UpdateResult result = g.state().update({}, surface);
    for (int i = 0; result.repeat && i < 50; ++i) result = g.state().update({}, surface);
    get_input_manager().process_input({engine::RawEvent::key_up(key)});
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) press();
  }
  std::string var(const std::string& name) const { return g.game_vars.get(name).str(); }
  bool has_var(const std::string& name) const { return g.game_vars.contains(name); }

  Surface surface = engine::create_surface({240, 160});
  RecordingSound* sound = nullptr;
  std::unique_ptr<SoundController> saved_sound;
};

}  // namespace qv::test
