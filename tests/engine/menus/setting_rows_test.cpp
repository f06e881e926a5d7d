// The options screen's rows and lists: each row class moving its setting
// (stops, wraps, values off the list), the class chosen for each setting,
// labels, the slider's place, the screen size rebuilding the window, and
// the lists' window and hit rectangles.

#include "engine/menus/control_menus.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/settings.h"
#include "engine/game/game_state.h"
#include "engine/menus/menu_fixture.h"
#include "engine/menus/options/setting_rows.h"
#include "engine/platform/platform_settings.h"
#include "engine/platform/window.h"

namespace qv::test {
namespace {

using menu_options::ConfigOption;
using menu_options::SliderOption;

// Rows are driven here in two ways: singly, built from the settings table, and inside the Config
// and Controls lists. A test stores a value in the global settings, sends a row or list a move,
// and reads the settings back, so the settings are the state that rows, lists and checks share.
// The order of storing and building differs between tests, because a row has to follow a value
// stored after it was made. The screen size test also starts the platform before its moves, since
// they rebuild a window.
class SettingRowsTest : public MenuTest {
 protected:
  // The row the settings table makes for the key.
  std::unique_ptr<ConfigOption> row(std::string_view key) {
    // The first entry with the key is built afresh on each call, so two calls give two separate
    // rows that meet only through the settings.
    for (const menus::ConfigEntry& entry : menus::settings_table())
      if (entry.key == key) return menus::make_config_row(game().services(), 0, entry, Surface());
    // This marks the test as failed but lets it run on, and the caller gets null. Keys in the case
    // tables must therefore be spelled as in the settings table.
    ADD_FAILURE() << "no row " << key;
    return nullptr;
  }
};

TEST_F(SettingRowsTest, EachRowClassMovesItsSettingAsTheTableSays) {
  enum Move { LEFT, RIGHT, NEXT };
  struct Case {
    const char* key;
    Value before;
    Move move;
    Value after;
  };
  // The stops of unit_speed run downwards, from 165 to 15, so LEFT raises the number: from 120 it
  // steps back one place to 135.
  const std::vector<Case> cases = {
      {"unit_speed", Value(165), LEFT, Value(165)},           // a slider stops at its first value
      {"unit_speed", Value(15), RIGHT, Value(15)},            // and at its last
      {"unit_speed", Value(15), NEXT, Value(165)},            // SELECT wraps
      {"unit_speed", Value(120), LEFT, Value(135)},
      {"animation", Value("Always"), LEFT, Value("Never")},   // a choice wraps both ways
      {"animation", Value("Never"), RIGHT, Value("Always")},
      {"hp_map_cull", Value("All"), RIGHT, Value("All")},     // a simple row stops
      {"hp_map_cull", Value("None"), LEFT, Value("None")},
      {"hp_map_cull", Value("All"), NEXT, Value("None")},
      {"music_volume", Value(0.3), LEFT, Value(0.0)},         // off the list: first or last
      {"music_volume", Value(0.3), RIGHT, Value(1.0)},
      {"sound_volume", Value(0.3), NEXT, Value(1.0)},
      {"text_speed", Value(100), LEFT, Value(150)},
      {"mouse", Value(0), LEFT, Value(1)},                    // a switch: LEFT is ON
      {"mouse", Value(5), LEFT, Value(5)},
      {"mouse", Value(5), RIGHT, Value(0)},
      {"mouse", Value(0), RIGHT, Value(0)},
      {"mouse", Value(0), NEXT, Value(1)},
      {"mouse", Value(1), NEXT, Value(0)},
  };
  for (const Case& c : cases) {
    auto r = row(c.key);
    // Stored after the row is made, so the move has to start from the setting's present value, not
    // from one read at construction.
    qv::settings().set_value(c.key, c.before);
    switch (c.move) {
      case LEFT: r->move_left(); break;
      case RIGHT: r->move_right(); break;
      case NEXT: r->move_next(); break;
    }
    // The enum is unscoped, so a failure prints the move as a number: 0 for LEFT, 1 for RIGHT, 2
    // for NEXT.
    EXPECT_EQ(qv::settings().value_of(c.key), c.after) << c.key << " from " << c.before.repr() << " move " << c.move;
    EXPECT_EQ(r->get_value(), c.after) << c.key;
  }
}

TEST_F(SettingRowsTest, TheClassRuleAndLabelsFollowTheUntranslatedTexts) {
  const std::vector<menus::ConfigEntry> table = menus::settings_table();
  // A new setting changes this count and also the row count that the Config list is checked for
  // further down.
  ASSERT_EQ(table.size(), 20u);
  struct Case {
    const char* key;
    // The pointer from each dynamic_cast turns into true when it is not null. A class derived from
    // the named one passes too.
    std::function<bool(ConfigOption*)> is_class;
    const char* label;
  };
  const std::vector<Case> cases = {
      {"animation", [](ConfigOption* r) { return dynamic_cast<menu_options::ChoiceOption*>(r); }, "Animation"},
      {"screen_size", [](ConfigOption* r) { return dynamic_cast<menu_options::ScreenSizeOption*>(r); },
       "Screen size"},
      {"display_fps", [](ConfigOption* r) { return dynamic_cast<menu_options::BoolOption*>(r); }, "Display fps"},
      {"unit_speed", [](ConfigOption* r) { return dynamic_cast<SliderOption*>(r); }, "Unit speed"},
      {"music_volume", [](ConfigOption* r) { return dynamic_cast<SliderOption*>(r); }, "Music volume"},
      // "None Wounded All" is 16 characters: not past the room of a simple row.
      {"hp_map_cull", [](ConfigOption* r) { return dynamic_cast<menu_options::SimpleOption*>(r); }, "Hp map cull"},
      {"hp_map_team", [](ConfigOption* r) { return dynamic_cast<menu_options::SimpleOption*>(r); }, "Hp map team"},
  };
  for (const Case& c : cases) {
    auto r = row(c.key);
    EXPECT_TRUE(c.is_class(r.get())) << c.key;
    // The label comes from the key: "unit_speed" gets a capital and a space for its underscore,
    // giving "Unit speed".
    EXPECT_EQ(r->display_text, c.label);
    EXPECT_EQ(r->width(), 224);
    EXPECT_EQ(r->get(), MenuValue(std::string(c.key)));
  }
  // Key rows are not in the settings table, so this one is built directly. Its label stays the
  // bare key, with no capital or spaces added.
  menu_options::ControlOption key_row(game().services(), 0, "key_SELECT", Surface());
  EXPECT_EQ(key_row.display_text, "key_SELECT");
  EXPECT_EQ(key_row.key_name(), "x");
}

TEST_F(SettingRowsTest, TheSliderSitsAtTheValuesPlaceOrLinearlyBetweenTheEnds) {
  // A stored value on the list counts by place: 0.0625 is fifth of nine, so 4 / 8 = 0.5 whatever
  // its size. One off the list counts by distance between the ends: for 100 between 150 and 0,
  // (150 - 100) / 150 = 1/3.
  struct Case {
    const char* key;
    Value stored;
    double fraction;
  };
  const std::vector<Case> cases = {
      {"music_volume", Value(0.3), 0.3},        // the default is none of the nine steps
      {"music_volume", Value(0.0625), 0.5},     // the fifth of nine
      {"text_speed", Value(100), 1.0 / 3.0},    // between 150 and 0
      {"unit_speed", Value(15), 1.0},
      {"grid_opacity", Value(0), 0.0},
  };
  for (const Case& c : cases) {
    qv::settings().set_value(c.key, c.stored);
    auto r = row(c.key);
    auto* slider = dynamic_cast<SliderOption*>(r.get());
    ASSERT_TRUE(slider) << c.key;
    EXPECT_DOUBLE_EQ(slider->fraction(), c.fraction) << c.key;
  }
}

TEST_F(SettingRowsTest, TheScreenSizeRowRebuildsTheWindowAndEntersFullScreenAtSix) {
  // The moves below open and resize a window, so the platform gets its view of the settings and is
  // initialised before the first of them.
  engine::set_platform_settings(settings_platform_view());
  engine::set_standalone(false);
  engine::simple_init();
  auto r = row("screen_size");

  // Six is the last stop, so SELECT wraps to 1. Full screen is stored as on beforehand to show
  // that leaving six switches it off.
  qv::settings().set(setting::screen_size, 6);
  qv::settings().set(setting::fullscreen, 1);
  r->move_next();
  EXPECT_EQ(qv::settings().get(setting::screen_size), 1);
  EXPECT_EQ(qv::settings().get(setting::fullscreen), 0);
  ASSERT_TRUE(engine::display_open());
  EXPECT_EQ(engine::get_screen_size(), (engine::Size{240, 160}));

  r->move_left();
  EXPECT_EQ(qv::settings().get(setting::screen_size), 1) << "a slider stops at its first value";
  // Storing 4 directly moves only the setting; the next RIGHT takes it to 5, and the window
  // becomes 5 x 240 by 5 x 160.
  qv::settings().set(setting::screen_size, 4);
  r->move_right();
  EXPECT_EQ(engine::get_screen_size(), (engine::Size{1200, 800}));
  EXPECT_EQ(qv::settings().get(setting::fullscreen), 0);

  r->move_right();
  EXPECT_EQ(qv::settings().get(setting::screen_size), 6);
  EXPECT_EQ(qv::settings().get(setting::fullscreen), 1);
  EXPECT_TRUE(engine::display_open());
  engine::terminate();
}

TEST_F(SettingRowsTest, BothListsAreCentredSixRowWindowsWithRowRectangles) {
  menus::Config config(g, nullptr, menus::settings_table(), "menu_bg_base", {});
  menus::Controls controls(g, nullptr, menus::key_row_names(), "menu_bg_base", {});
  // Config converts to a Controls pointer, so one loop can hold both lists to the same layout. The
  // width leaves (240 - 224) / 2 = 8 pixels on each side.
  for (menus::Controls* menu : std::vector<menus::Controls*>{&config, &controls}) {
    EXPECT_EQ(menu->corner(), (engine::Point{8, 36}));
    EXPECT_EQ(menu->get_menu_width(), 224);
    EXPECT_EQ(menu->get_menu_height(), 104);
  }
  EXPECT_EQ(config.num_options(), 20);
  ASSERT_EQ(controls.num_options(), 9);
  EXPECT_EQ(controls.option(8).get(), MenuValue(std::string("key_START")));

  // Row 8 lies beyond the first six, which tells list index from window place: the first rectangle
  // carries the scroll as its index but stays at the window's top.
  config.move_to(8);
  const std::vector<menus::RowRect> rects = config.get_rects();
  ASSERT_EQ(rects.size(), 6u);
  EXPECT_EQ(rects.front().index, config.scroll);
  EXPECT_EQ(rects.front().rect, (engine::Rect{4, 38, 224, 16}));
  EXPECT_EQ(rects.back().rect, (engine::Rect{4, 38 + 80, 224, 16}));

  // The list's LEFT goes to its current row; the key list changes nothing.
  qv::settings().set_value("unit_speed", Value(120));
  config.move_to(4);
  // Guards the index 4 above: if the table's order changes, the test stops here instead of moving
  // another setting.
  ASSERT_EQ(config.current_key(), "unit_speed");
  config.move_left();
  EXPECT_EQ(qv::settings().get(setting::unit_speed), 135);
  // Read just before the moves, so the check holds whatever key is bound.
  const std::int64_t select_key = qv::settings().get(setting::key_SELECT);
  controls.move_left();
  controls.move_next();
  EXPECT_EQ(qv::settings().get(setting::key_SELECT), select_key);
}

}  // namespace
}  // namespace qv::test
