// A test play of the demo's Prologue through the option menu: the real
// start-up wiring and frame loop, buttons pressed frame by frame, and the
// state stack read at the start of every frame.

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/logger.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/menus/choice_menu.h"
#include "engine/platform/raw_event.h"
#include "engine/screens/battle/option_menu_state.h"
#include "harness/level_opening_source.h"
#include "harness/test_support.h"
#include "harness/play_fixture.h"
#include "startup/startup.h"
#include "utilities/constants.h"

namespace qv {
namespace {

using engine::RawEvent;

// Notes, at each frame's poll, the stack and where the option menu sits
// when it is on top.
class StackWatcher final : public test::LevelOpeningSource {
 public:
  using LevelOpeningSource::LevelOpeningSource;

  std::vector<std::vector<std::string>> stacks;
  std::size_t first_free_stack = 0;
  engine::Point menu_topleft{-1, -1};
  int menu_width = 0;
  std::vector<std::string> rows;

 private:
  void watch(const std::vector<std::string>& names) override {
    if (stacks.empty() || stacks.back() != names) stacks.push_back(names);
    if (!level_opened) first_free_stack = stacks.size() - 1;
    if (!names.empty() && names.back() == "option_menu") {
      // The top of a stack named "option_menu" is the option menu start-up registered.
      const auto& state = static_cast<const OptionMenuState&>(*game().state().current_state());
      rows.clear();
      for (const auto& option : state.options()) rows.push_back(option.name);
      const auto* menu = state.menu();
      if (menu) {
        menu_topleft = menu->get_topleft();
        menu_width = menu->get_menu_width();
      }
    }
  }
};

class OptionMenuPlayTest : public test::PlayTest<StackWatcher> {
 protected:
  OptionMenuPlayTest() : PlayTest({"Select 1", "Select 2", "Select 4", "Select 6"}) {}
};

TEST_F(OptionMenuPlayTest, SelectOnAnEmptyTileOpensTheOptionMenuAndItsObjectiveScreenAndBackReturns) {
  folder->link_demo();
  wait(4);
  press(SDLK_UP);  // off Alden onto the empty tile above him
  press(SDLK_x);  // SELECT
  press(SDLK_DOWN);  // "Unit", below "Debug" (the setting is on by default)
  press(SDLK_DOWN);  // "Objective"
  press(SDLK_x, 30);
  press(SDLK_z, 30);  // BACK
  press(SDLK_z);
  ASSERT_NO_FATAL_FAILURE(play());
  // The level opens on the loading screen and its opening event.
  EXPECT_EQ(watcher->stacks.front(), (Stack{"start_level_asset_loading"}));
  EXPECT_NE(std::ranges::find(watcher->stacks, Stack{"free", "status_upkeep", "phase_change", "event"}),
            watcher->stacks.end());
  const std::vector<Stack> expected{
      {"free"},
      {"free", "option_menu"},
      {"free", "option_menu", "transition_to"},
      {"free", "option_menu", "objective_menu", "transition_in"},
      {"free", "option_menu", "objective_menu"},
      {"free", "option_menu", "objective_menu", "transition_pop"},
      {"free", "option_menu", "transition_in"},
      {"free", "option_menu"},
      {"free"},
  };
  EXPECT_EQ(played(), expected);
  EXPECT_EQ(plays(),
            (std::vector<std::string>{"Select 2", "Select 6", "Select 6", "Select 1", "Select 4", "Select 4"}));
  // The cursor stands near the map's left edge: the menu sits at the top
  // of the right half.
  EXPECT_EQ(watcher->menu_topleft, (engine::Point{WINWIDTH - watcher->menu_width - 14, 8}));
  EXPECT_EQ(watcher->rows,
            (std::vector<std::string>{"Debug", "Unit", "Objective", "Guide", "Options", "Save", "End"}));
}


TEST_F(OptionMenuPlayTest, UnitOpensTheOverviewAndSelectOnAldenPutsTheMapCursorOnHimAndClosesBoth) {
  folder->link_demo();
  wait(4);
  press(SDLK_UP);  // off Alden onto the empty tile above him
  press(SDLK_x);  // SELECT: the option menu
  press(SDLK_DOWN);  // "Unit", below "Debug"
  press(SDLK_x, 30);  // "Unit"
  press(SDLK_DOWN, 10);  // from the "Name" header onto Alden
  press(SDLK_x, 4);  // SELECT on Alden
  ASSERT_NO_FATAL_FAILURE(play());
  const std::vector<Stack> expected{
      {"free"},
      {"free", "option_menu"},
      {"free", "option_menu", "transition_to"},
      {"free", "option_menu", "unit_menu", "transition_in"},
      {"free", "option_menu", "unit_menu"},
      {"free"},
  };
  EXPECT_EQ(played(), expected);
  EXPECT_EQ(plays(), (std::vector<std::string>{"Select 2", "Select 6", "Select 1", "Select 6", "Select 2"}));
  ASSERT_TRUE(game().cursor);
  EXPECT_EQ(game().cursor->get_position(), (Point{2, 12})) << "the map cursor went back onto Alden";
}

}  // namespace
}  // namespace qv
