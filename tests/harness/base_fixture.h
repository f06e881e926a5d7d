#pragma once
// The base screens as start-up wires them, over the demo's first level:
// frames stepped by hand with logical buttons, the stacks seen between
// frames, the base menu opened and faded in, and the switches of its
// fullest menu.

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/core/input_manager.h"
#include "engine/core/memory_objects.h"
#include "engine/core/settings.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/menus/choice_menu.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/base/base_main_state.h"
#include "engine/sound/sound_rig.h"
#include "engine/sound/sound_thread.h"
#include "events/event_fixture.h"
#include "harness/test_support.h"
#include "startup/wiring.h"

namespace qv::test {

using Names = std::vector<std::string>;

inline const std::map<std::string, std::int32_t>& base_keys() {
  static const std::map<std::string, std::int32_t> table = {
      {"UP", SDLK_UP},   {"DOWN", SDLK_DOWN}, {"LEFT", SDLK_LEFT}, {"RIGHT", SDLK_RIGHT},
      {"SELECT", SDLK_x}, {"BACK", SDLK_z},    {"INFO", SDLK_c},    {"AUX", SDLK_a},
      {"START", SDLK_s}};
  return table;
}

inline Names entries(const menus::Simple& menu) {
  Names texts;
  for (int i = 0; i < menu.num_options(); ++i) {
    const MenuValue value = menu.option(i).get();
    const std::string* text = std::get_if<std::string>(&value);
    texts.push_back(text ? *text : std::string());
  }
  return texts;
}

class BaseScreenFixture : public EventFixture {
 protected:
  void SetUp() override {
    EventFixture::SetUp();
    startup::wire_engine();
    settings().set(setting::debug, 0);
    for (const char* sfx : {"Select 1", "Select 4", "Select 6", "Error", "Info", "Status_Page_Change", "TradeRight"})
      rig.resources->add_sfx(sfx);
    rig.resources->add_song("Main Theme");
    sound = rig.controller.get();
    saved_sound = replace_sound_thread(std::move(rig.controller));
    get_input_manager().update();
    get_input_manager().reset_keys_pressed();
    g.clear();
    g.build_new();
    g.start_level("0");
    g.load_states({"free"});
    // The demo offers bonus experience; the menus here start from every
    // switch off and turn on what a case needs.
    db().constants.get("bexp")->set_value(Value(false));
    frame();
  }
  void TearDown() override {
    g.map_view = nullptr;
    replace_sound_thread(std::move(saved_sound));
    EventFixture::TearDown();
  }

  // One frame 16 ms later, pressing the button (empty: none); the stack is
  // updated again at once while a state asks.
  void frame(const std::string& button = {}) {
    EventFixture::frame(16);
    rig.now += 16;
    // Sound effects last less than a frame, so the free channels never run out.
    for (int c = rig.mixer->reserved; c < rig.mixer->channel_count(); ++c) rig.mixer->finish(c);
    sound->update(rig.mixer->take_events());
    std::vector<engine::RawEvent> down;
    if (!button.empty()) down.push_back(engine::RawEvent::key_down(base_keys().at(button)));
    const std::string event = get_input_manager().process_input(down).value_or("");
    StateMachine::UpdateResult result = g.state().update(event, surface);
    note_stack();
    for (int i = 0; result.repeat && i < 50; ++i) {
      result = g.state().update({}, surface);
      note_stack();
    }
    picture = result.surface;
    if (!button.empty()) get_input_manager().process_input({engine::RawEvent::key_up(base_keys().at(button))});
  }
  void note_stack() {
    Names names = g.state().state_names();
    if (stacks.empty() || stacks.back() != names) stacks.push_back(std::move(names));
  }
  bool run_until_top(const std::string& name, int n = 200) {
    for (int i = 0; i < n && g.state().current() != name; ++i) frame();
    return g.state().current() == name;
  }

  // Runs until the screen is on top, has started and is done with the
  // fade it pushes as it starts.
  bool arrive(const std::string& name, int n = 200) {
    if (!run_until_top(name, n)) return false;
    frame();
    return run_until_top(name, n);
  }

  // The base pushed and faded in.
  BaseMainState& open_base() {
    g.state().change("base_main");
    frame();  // pushed
    frame();  // started, the fade pushed over it
    EXPECT_TRUE(run_until_top("base_main"));
    auto* base = dynamic_cast<BaseMainState*>(g.state().current_state());
    if (!base) throw std::runtime_error("the base menu is not on top");
    return *base;
  }
  // The cursor moved onto the entry, then SELECT.
  void choose(const menus::Simple& menu, const std::string& entry) {
    const Names rows = entries(menu);
    const auto at = std::find(rows.begin(), rows.end(), entry) - rows.begin();
    ASSERT_LT(at, static_cast<std::ptrdiff_t>(rows.size())) << entry;
    for (int i = 0; i < 20 && menu.get_current_index() != at; ++i) frame("DOWN");
    ASSERT_EQ(menu.get_current_index(), at) << entry;
    stacks.clear();
    frame("SELECT");
  }
  bool stacked(const std::string& name) const {
    return std::ranges::any_of(stacks, [&](const Names& names) { return names.back() == name; });
  }
  // Every switch of the fullest menu on, with a market item.
  void switch_everything_on(bool market_item = true) {
    db().constants.get("bexp")->set_value(Value(true));
    db().support_constants.get("base_convos")->set_value(Value(true));
    g.game_vars.set("_supports", Value(true));
    g.game_vars.set("_base_market", Value(true));
    if (market_item) g.market_items.set("Iron Sword", 1);
  }
  // The sounds played since the last call.
  Names take_sounds() {
    Names names;
    for (std::size_t i = sounds_seen; i < rig.mixer->plays.size(); ++i) names.push_back(rig.mixer->plays[i].sample);
    sounds_seen = rig.mixer->plays.size();
    return names;
  }
  bool played(const std::string& sample) { return std::ranges::count(take_sounds(), sample) > 0; }
  // The screen on top, as its class.
  template <typename T>
  T& top() {
    auto* state = dynamic_cast<T*>(g.state().current_state());
    if (!state) throw std::runtime_error("the top screen is " + g.state().current().value_or("none"));
    return *state;
  }

  test::ScenarioFolder folder;
  test::SoundRig rig;
  DefaultSoundController* sound = nullptr;
  std::unique_ptr<SoundController> saved_sound;
  std::size_t sounds_seen = 0;
  Surface surface = engine::create_surface({240, 160});
  Surface picture;
  std::vector<Names> stacks;
};

}  // namespace qv::test
