// The options screen on the game's state stack, driven by keys through the
// input manager over the program's own settings: tabs and lists, key
// rebinding and its refusals, the mouse, volumes reaching the playing song,
// the settings file written on leaving, and its goldens.

#include "engine/screens/settings/settings_menu_state.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/input_manager.h"
#include "engine/core/settings.h"
#include "engine/core/state_machine.h"
#include "engine/core/transitions.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/menus/menu_fixture.h"
#include "engine/platform/platform_settings.h"
#include "engine/screens/settings/settings_registration.h"
#include "engine/sound/sound_rig.h"
#include "engine/sound/sound_thread.h"
#include "harness/golden_image.h"
#include "harness/test_support.h"

namespace qv::test {
namespace {

using Sub = SettingsMenuState::SubState;
using Names = std::vector<std::string>;

class SettingsScreenTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    working = std::make_unique<WorkingDir>(scratch.path());
    engine::set_platform_settings(settings_platform_view());
    qv::settings().set(setting::screen_size, 1);
    for (const char* sfx : {"Select 1", "Select 4", "Select 6"}) rig.resources->add_sfx(sfx);
    rig.resources->add_song("Theme");
    sound = rig.controller.get();
    saved_sound = replace_sound_thread(std::move(rig.controller));
    get_input_manager().update();
    get_input_manager().reset_keys_pressed();
    register_transition_states(g.state_registry());
    register_settings_states(g.state_registry(), g);
    g.clear();  // a stack made with the screens registered
  }
  void TearDown() override {
    get_input_manager().set_change_keymap(false);
    replace_sound_thread(std::move(saved_sound));
    working.reset();
    MenuTest::TearDown();
  }

  // The screen opened over a stand-in below, once its fade-in is done.
  void open() {
    g.load_states({"free", "settings_menu"});
    press(0);  // builds the screen and fades in
    for (int i = 0; i < 60 && g.state().current() != "settings_menu"; ++i) press(0);
    ASSERT_EQ(g.state().current(), "settings_menu");
    take_sounds();
  }
  SettingsMenuState& screen() {
    auto* state = dynamic_cast<SettingsMenuState*>(g.state().current_state());
    if (!state) throw std::runtime_error("the options screen is not the top state");
    return *state;
  }

  // One frame pressing the key (0: none).
  void press(std::int32_t key) {
    std::vector<engine::RawEvent> raw;
    if (key != 0) raw.push_back(engine::RawEvent::key_down(key));
    step(raw);
  }
  void press(const std::string& button) {
    static const std::map<std::string, std::int32_t> keys = {
        {"UP", SDLK_UP},     {"DOWN", SDLK_DOWN}, {"LEFT", SDLK_LEFT}, {"RIGHT", SDLK_RIGHT},
        {"SELECT", SDLK_x}, {"BACK", SDLK_z}};
    press(keys.at(button));
  }
  void step(const std::vector<engine::RawEvent>& raw) {
    clock->advance(16);
    engine::update_time();
    rig.now += 16;
    sound->update(rig.mixer->take_events());
    const std::string event = get_input_manager().process_input(raw).value_or("");
    StateMachine::UpdateResult result = g.state().update(event, surface);
    while (result.repeat) result = g.state().update({}, surface);
    picture = result.surface;
    std::vector<engine::RawEvent> up;
    for (const engine::RawEvent& e : raw)
      if (e.type == engine::EventKind::KEYDOWN) up.push_back(engine::RawEvent::key_up(e.key));
    if (!up.empty()) get_input_manager().process_input(up);
  }
  // A left click at the logical point (the window is at scale 1).
  void click(engine::Point at) {
    step({engine::RawEvent::mouse_down(engine::MOUSE_LEFT, at)});
    get_input_manager().process_input({engine::RawEvent::mouse_up(engine::MOUSE_LEFT, at)});
  }

  Names take_sounds() {
    Names names;
    for (std::size_t i = sounds_seen; i < rig.mixer->plays.size(); ++i) names.push_back(rig.mixer->plays[i].sample);
    sounds_seen = rig.mixer->plays.size();
    return names;
  }
  static std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Walks to the Controls list's row of the key (DOWN from the tab).
  void to_key_row(int row) {
    press("RIGHT");
    press("DOWN");
    for (int i = 0; i < row; ++i) press("DOWN");
    take_sounds();
  }

  ScratchDir scratch;
  std::unique_ptr<WorkingDir> working;
  SoundRig rig;
  DefaultSoundController* sound = nullptr;
  std::unique_ptr<SoundController> saved_sound;
  Surface surface{240, 160, false};
  Surface picture;
  std::size_t sounds_seen = 0;
};

TEST_F(SettingsScreenTest, TabsAndListsHandOverTheCursorAndListsResumeWhereLeft) {
  open();
  EXPECT_EQ(screen().state, Sub::top_menu_left);
  EXPECT_EQ(screen().info_key(), "config_desc");
  EXPECT_FALSE(screen().config_menu->takes_input);

  press("LEFT");
  EXPECT_EQ(screen().state, Sub::top_menu_left) << "LEFT on the left tab does nothing";
  press("RIGHT");
  EXPECT_EQ(screen().state, Sub::top_menu_right);
  EXPECT_EQ(screen().info_key(), "controls_desc");
  press("LEFT");
  EXPECT_EQ(take_sounds(), (Names{"Select 6", "Select 6"}));

  press("DOWN");
  EXPECT_EQ(screen().state, Sub::config);
  EXPECT_TRUE(screen().config_menu->takes_input);
  press("DOWN");
  press("DOWN");
  EXPECT_EQ(screen().config_menu->get_current_index(), 2);
  EXPECT_EQ(screen().info_key(), "display_fps_desc");
  press("UP");
  press("UP");
  EXPECT_EQ(screen().state, Sub::config);
  press("UP");
  EXPECT_EQ(screen().state, Sub::top_menu_left) << "UP on row 0 returns to the tab";
  EXPECT_FALSE(screen().config_menu->takes_input);

  // DOWN on a tab enters its list on the row last left.
  for (int i = 0; i < 4; ++i) press("DOWN");
  press("UP");
  ASSERT_EQ(screen().config_menu->get_current_index(), 2);
  press("RIGHT");  // LEFT and RIGHT in the list move values, not tabs
  EXPECT_EQ(screen().state, Sub::config);
  press("UP");
  press("UP");
  press("UP");
  ASSERT_EQ(screen().state, Sub::top_menu_left);
  screen().config_menu->move_to(3);
  press("DOWN");
  EXPECT_EQ(screen().state, Sub::config);
  EXPECT_EQ(screen().config_menu->get_current_index(), 3);
}

TEST_F(SettingsScreenTest, RebindingRefusesABoundKeyTakesAFreeOneAndBackCancels) {
  open();
  to_key_row(0);
  ASSERT_EQ(screen().controls_menu->current_key(), "key_SELECT");
  const std::int64_t select_key = qv::settings().get(setting::key_SELECT);
  const std::int64_t back_key = qv::settings().get(setting::key_BACK);

  // Its own key: refused.
  press("SELECT");
  EXPECT_EQ(screen().state, Sub::get_input);
  EXPECT_TRUE(get_input_manager().change_keymap_mode());
  EXPECT_EQ(screen().info_key(), "get_input_desc");
  press(SDLK_x);
  EXPECT_EQ(take_sounds(), (Names{"Select 1", "Select 4"}));
  ASSERT_EQ(g.alerts.items().size(), 1u);
  EXPECT_EQ(g.alerts.items()[0],
            Value::make_record("Custom", Value::dict({{"text", Value("Invalid Choice!")}})));
  EXPECT_EQ(g.state().current(), "alert");
  EXPECT_FALSE(get_input_manager().change_keymap_mode());
  EXPECT_EQ(qv::settings().get(setting::key_SELECT), select_key);
  EXPECT_EQ(qv::settings().get(setting::key_BACK), back_key);
  g.state().back();
  press(0);
  ASSERT_EQ(g.state().current(), "settings_menu");
  EXPECT_EQ(screen().state, Sub::controls);

  // BACK while waiting: cancelled quietly, nothing bound.
  press("SELECT");
  take_sounds();
  press("BACK");
  EXPECT_EQ(take_sounds(), Names{"Select 4"});
  EXPECT_EQ(screen().state, Sub::controls);
  EXPECT_EQ(g.alerts.items().size(), 1u) << "no second Invalid Choice!";
  EXPECT_EQ(qv::settings().get(setting::key_SELECT), select_key);

  // A mouse click while waiting does nothing.
  press("SELECT");
  click({60, 44});
  EXPECT_EQ(screen().state, Sub::get_input);
  EXPECT_TRUE(get_input_manager().change_keymap_mode());

  // A free key binds at once.
  take_sounds();
  press(SDLK_q);
  EXPECT_EQ(take_sounds(), Names{"Select 1"});
  EXPECT_EQ(screen().state, Sub::controls);
  EXPECT_EQ(qv::settings().get(setting::key_SELECT), SDLK_q);
  auto& row = static_cast<menu_options::ControlOption&>(screen().controls_menu->option(0));
  EXPECT_EQ(row.key_name(), "q");
  EXPECT_EQ(get_input_manager().process_input({engine::RawEvent::key_down(SDLK_x)}), std::nullopt)
      << "the old key is no longer SELECT";
  get_input_manager().process_input({engine::RawEvent::key_up(SDLK_x)});
  EXPECT_EQ(get_input_manager().process_input({engine::RawEvent::key_down(SDLK_q)}), "SELECT");
  get_input_manager().process_input({engine::RawEvent::key_up(SDLK_q)});
}

TEST_F(SettingsScreenTest, TheMouseSelectsTabsEntersListsAndMovesToRows) {
  open();
  // A click on the right tab from the left tab enters the Controls list.
  click({150, 10});
  EXPECT_EQ(screen().state, Sub::controls);
  // A click on a tab from a list only selects the tab.
  click({20, 10});
  EXPECT_EQ(screen().state, Sub::top_menu_left);
  // A Config row from the tab: entered, moved to, not changed.
  qv::settings().set(setting::battle_bg, 0);
  click({60, 38 + 3 * 16 + 4});
  EXPECT_EQ(screen().state, Sub::config);
  EXPECT_EQ(screen().config_menu->get_current_index(), 3);
  EXPECT_EQ(qv::settings().get(setting::battle_bg), 0);
  // Again, with the list active: the click is also SELECT and advances it.
  click({60, 38 + 3 * 16 + 4});
  EXPECT_EQ(qv::settings().get(setting::battle_bg), 1);
}

TEST_F(SettingsScreenTest, VolumesReachThePlayingSongAtOnceAndChangesSoundOnlyWhenTheyChange) {
  get_sound_thread().fade_in("Theme", {.fade_in = 0});
  for (int i = 0; i < 10; ++i) {
    rig.now += 16;
    sound->update(rig.mixer->take_events());
  }
  const int channel = sound->current_channel().nid();
  open();
  EXPECT_NEAR(rig.mixer->channels[static_cast<std::size_t>(channel)].volume, 1.0, 1e-9);
  press("DOWN");
  screen().config_menu->move_to(12);
  ASSERT_EQ(screen().config_menu->current_key(), "music_volume");
  take_sounds();
  press("LEFT");
  EXPECT_DOUBLE_EQ(qv::settings().get(setting::music_volume), 0.0);
  EXPECT_NEAR(rig.mixer->channels[static_cast<std::size_t>(channel)].volume, 0.0, 1e-9);
  EXPECT_EQ(take_sounds(), Names{"Select 6"});
  press("LEFT");
  EXPECT_TRUE(take_sounds().empty()) << "no change, no sound";
  press("RIGHT");
  EXPECT_DOUBLE_EQ(qv::settings().get(setting::music_volume), 0.01);
  EXPECT_NEAR(rig.mixer->channels[static_cast<std::size_t>(channel)].volume, 0.01, 1e-9);
  EXPECT_EQ(take_sounds(), Names{"Select 6"});
}

TEST_F(SettingsScreenTest, BackRewritesTheSettingsFileEvenWithoutAChangeAndLeaves) {
  open();
  ASSERT_FALSE(std::filesystem::exists("saves/config.ini"));
  press("BACK");
  EXPECT_EQ(take_sounds(), Names{"Select 4"});
  ASSERT_TRUE(std::filesystem::exists("saves/config.ini"));
  const std::string text = file_text("saves/config.ini");
  EXPECT_NE(text.find("unit_speed=120\n"), std::string::npos) << text;
  EXPECT_NE(text.find("key_SELECT="), std::string::npos);
  EXPECT_EQ(g.state().current(), "transition_pop");

  // Changed and left from the list: the file holds the change.
  open();
  press("DOWN");
  screen().config_menu->move_to(4);
  press("LEFT");
  press("BACK");
  EXPECT_NE(file_text("saves/config.ini").find("unit_speed=135\n"), std::string::npos);
}

TEST_F(SettingsScreenTest, LeavingWhileAKeyIsAwaitedTurnsRebindingModeOff) {
  open();
  to_key_row(2);
  press("SELECT");
  ASSERT_TRUE(get_input_manager().change_keymap_mode());
  g.state().clear();
  g.state().change("free");
  press(0);
  EXPECT_FALSE(get_input_manager().change_keymap_mode());
}

class SettingsScreenGoldenTest : public SettingsScreenTest {
 protected:
  void SetUp() override {
    SettingsScreenTest::SetUp();
    load_demo_fonts();
    load_engine_sprites();
  }
};

TEST_F(SettingsScreenGoldenTest, ConfigTabAndAConfigListOfEveryRowKind) {
  open();
  press(0);
  EXPECT_GOLDEN(picture, "settings_config_tab");

  // A list of a choice, a slider off its steps, sliders, a simple row and
  // a switch, the slider active.
  std::vector<menus::ConfigEntry> entries;
  for (const menus::ConfigEntry& entry : menus::settings_table())
    for (const char* key : {"animation", "unit_speed", "text_speed", "hp_map_cull", "music_volume", "mouse"})
      if (entry.key == key) entries.push_back(entry);
  qv::settings().set_value("hp_map_cull", Value("Wounded"));
  qv::settings().set_value("text_speed", Value(100));
  menus::Config config(g, nullptr, entries, "menu_bg_base", menus::settings_icons(g.services().sprites(), entries));
  config.move_to(1);
  Surface screen;
  for (int i = 0; i < 4; ++i) {  // the hand glides onto the row
    screen = engine::create_surface({240, 160}, false);
    engine::fill(screen, {24, 32, 40, 255});
    config.update();
    config.draw(screen);
  }
  EXPECT_GOLDEN(screen, "settings_config_rows");
}

TEST_F(SettingsScreenGoldenTest, ControlsAwaitingAKey) {
  open();
  to_key_row(1);
  press("SELECT");
  EXPECT_GOLDEN(picture, "settings_controls_awaiting");
}

}  // namespace
}  // namespace qv::test
