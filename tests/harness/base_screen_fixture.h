#pragma once
// The base's screens as start-up wires them, pushed over the demo's first
// level: one frame at a time with a button pressed (and released) or held,
// the sound effects heard since the last look, and a screen opened and
// faded in.

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/input_manager.h"
#include "engine/core/settings.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/base/base_background.h"
#include "engine/sound/sound_rig.h"
#include "engine/sound/sound_thread.h"
#include "events/event_fixture.h"
#include "startup/wiring.h"

namespace qv::test {

class BaseReferenceFixture : public EventFixture {
 protected:
  using Names = std::vector<std::string>;

  void SetUp() override {
    EventFixture::SetUp();
    startup::wire_engine();
    for (const char* sfx : {"Select 1", "Select 4", "Select 5", "Select 6", "Error", "Status_Page_Change"})
      rig.resources->add_sfx(sfx);
    sound = rig.controller.get();
    saved_sound = replace_sound_thread(std::move(rig.controller));
    get_input_manager().update();
    get_input_manager().reset_keys_pressed();
    g.clear();
    g.build_new();
    g.start_level("0");
    g.load_states({"free"});
    frame();
  }
  void TearDown() override {
    release_held();
    replace_sound_thread(std::move(saved_sound));
    EventFixture::TearDown();
  }

  static std::int32_t key(const std::string& button) {
    static const std::map<std::string, std::int32_t> table = {
        {"UP", SDLK_UP},     {"DOWN", SDLK_DOWN}, {"LEFT", SDLK_LEFT}, {"RIGHT", SDLK_RIGHT}, {"SELECT", SDLK_x},
        {"BACK", SDLK_z},    {"INFO", SDLK_c},    {"AUX", SDLK_a},     {"START", SDLK_s}};
    return table.at(button);
  }

  // One frame `ms` later with these raw events; the stack is updated
  // again at once while a state asks.
  void step(std::vector<engine::RawEvent> events, std::int64_t ms = 16) {
    EventFixture::frame(ms);
    rig.now += ms;
    sound->update(rig.mixer->take_events());
    const std::string event = get_input_manager().process_input(events).value_or("");
    StateMachine::UpdateResult result = g.state().update(event, surface);
    for (int i = 0; result.repeat && i < 50; ++i) result = g.state().update({}, surface);
    picture = result.surface;
    // Sound effects are over by the next frame: the scripted mixer would
    // otherwise run out of channels and drop later plays unheard.
    for (int channel = rig.mixer->reserved; channel < rig.mixer->channel_count(); ++channel) rig.mixer->finish(channel);
  }
  // A frame pressing the button (empty: none), released at its end.
  void frame(const std::string& button = {}, std::int64_t ms = 16) {
    release_held();
    if (button.empty()) return step({}, ms);
    step({engine::RawEvent::key_down(key(button))}, ms);
    get_input_manager().process_input({engine::RawEvent::key_up(key(button))});
  }
  // Frames holding the button down from the first.
  void hold(const std::string& button, int frames) {
    release_held();
    step({engine::RawEvent::key_down(key(button))});
    held = button;
    for (int i = 1; i < frames; ++i) step({});
  }
  void release_held() {
    if (held.empty()) return;
    get_input_manager().process_input({engine::RawEvent::key_up(key(held))});
    held.clear();
  }
  // A frame with the mouse moved over the logical pixel.
  void mouse_at(engine::Point at) {
    const auto [kx, ky] = get_input_manager().screen_denominator();
    step({engine::RawEvent::mouse_motion({static_cast<int>(at.x * kx), static_cast<int>(at.y * ky)})});
  }

  bool run_until_top(const std::string& name, int n = 200) {
    for (int i = 0; i < n && g.state().current() != name; ++i) frame();
    return g.state().current() == name;
  }
  template <typename T>
  T& top() {
    auto* state = dynamic_cast<T*>(g.state().current_state());
    if (!state) throw std::runtime_error("unexpected top state " + g.state().current().value_or("none"));
    return *state;
  }
  // Runs until the screen is on top and has begun there: a screen pushed
  // or uncovered is on top one frame before its hooks run.
  bool run_until_begun(const std::string& name, int n = 200) {
    const auto ready = [&] { return g.state().current() == name && g.state().current_state()->processed; };
    for (int i = 0; i < n && !ready(); ++i) frame();
    return ready();
  }
  // The backdrop the demo's base hands to the screens it opens: its
  // "default_background" panorama, standing still. Without it a screen
  // makes its own or draws none.
  void hand_over_base_backdrop() {
    g.game_vars.set("_base_bg_name", Value("default_background"));
    base_background(g, g.memory_objects());
  }
  // Pushes the screen and runs until it rests on top.
  template <typename T>
  T& open(const std::string& name) {
    g.state().change(name);
    EXPECT_TRUE(run_until_begun(name)) << name;
    take_sounds();
    return top<T>();
  }
  Names take_sounds() {
    Names names;
    for (std::size_t i = sounds_seen; i < rig.mixer->plays.size(); ++i)
      if (rig.mixer->plays[i].channel >= rig.mixer->reserved) names.push_back(rig.mixer->plays[i].sample);
    sounds_seen = rig.mixer->plays.size();
    return names;
  }
  std::string current_song() const {
    const SongPtr song = sound->get_current_song();
    return song ? song->nid : std::string();
  }

  SoundRig rig;
  DefaultSoundController* sound = nullptr;
  std::unique_ptr<SoundController> saved_sound;
  Surface surface = engine::create_surface({240, 160});
  Surface picture;
  std::string held;
  std::size_t sounds_seen = 0;
};

}  // namespace qv::test
