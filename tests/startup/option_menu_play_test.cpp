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
#include "engine/screens/menus/option_menu_stand_in.h"
#include "engine/sound/sound_rig.h"
#include "engine/sound/sound_thread.h"
#include "harness/level_opening_source.h"
#include "harness/platform_fixture.h"
#include "harness/singletons.h"
#include "harness/test_support.h"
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

 private:
  void watch(const std::vector<std::string>& names) override {
    if (stacks.empty() || stacks.back() != names) stacks.push_back(names);
    if (!level_opened) first_free_stack = stacks.size() - 1;
    if (!names.empty() && names.back() == "option_menu") {
      // The top of a stack named "option_menu" is the stand-in start-up registered.
      const auto* menu = static_cast<const OptionMenuStandIn*>(game().state().current_state())->menu();
      if (menu) {
        menu_topleft = menu->get_topleft();
        menu_width = menu->get_menu_width();
      }
    }
  }
};

class OptionMenuPlayTest : public test::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    folder = std::make_unique<test::ScenarioFolder>();
    test::reset_singletons();
    watcher = std::make_shared<StackWatcher>(events);
    engine::set_event_source(watcher);
    for (const char* sfx : {"Select 1", "Select 2", "Select 4", "Select 6"}) rig.resources->add_sfx(sfx);
    saved_sound = replace_sound_thread(std::move(rig.controller));
  }
  void TearDown() override {
    shutdown_logging();
    replace_sound_thread(std::move(saved_sound));
    test::reset_singletons();
    folder.reset();
    PlatformFixture::TearDown();
  }

  // A press and release of a button, then `frames` quiet frames.
  void press(SDL_Keycode key, int frames = 2) {
    events->queue_frame({RawEvent::key_down(key)});
    events->queue_frame({RawEvent::key_up(key)});
    wait(frames);
  }
  void wait(int frames) {
    for (int k = 0; k < frames; ++k) events->queue_frame({});
  }

  using Stack = std::vector<std::string>;

  // Plays the queued frames, then quits, through the real start-up; the
  // level must have opened.
  void play() {
    events->queue_frame({RawEvent::quit()});
    testing::internal::CaptureStdout();
    const int status = startup::test_play_start();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0) << out;
    ASSERT_TRUE(watcher->level_opened);
  }
  // The stacks from the free cursor's first on.
  std::vector<Stack> played() const {
    return {watcher->stacks.begin() + static_cast<std::ptrdiff_t>(watcher->first_free_stack), watcher->stacks.end()};
  }

  std::vector<std::string> plays() const {
    std::vector<std::string> names;
    for (const auto& play : rig.mixer->plays) names.push_back(play.sample);
    return names;
  }

  std::unique_ptr<test::ScenarioFolder> folder;
  std::shared_ptr<StackWatcher> watcher;
  test::SoundRig rig;
  std::unique_ptr<SoundController> saved_sound;
};

TEST_F(OptionMenuPlayTest, SelectOnAnEmptyTileOpensTheOptionMenuAndItsObjectiveScreenAndBackReturns) {
  folder->link_demo();
  wait(4);
  press(SDLK_UP);  // off Alden onto the empty tile above him
  press(SDLK_x);  // SELECT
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
  EXPECT_EQ(plays(), (std::vector<std::string>{"Select 2", "Select 6", "Select 1", "Select 4", "Select 4"}));
  // The cursor stands near the map's left edge: the menu sits at the top
  // of the right half.
  EXPECT_EQ(watcher->menu_topleft, (engine::Point{WINWIDTH - watcher->menu_width - 14, 8}));
  const std::optional<std::filesystem::path> log = get_log_fname();
  ASSERT_TRUE(log.has_value());
  EXPECT_NE(test::read_file(*log).find("\"option_menu\" is a stand-in"), std::string::npos);
}


TEST_F(OptionMenuPlayTest, UnitOpensTheOverviewAndSelectOnAldenPutsTheMapCursorOnHimAndClosesBoth) {
  folder->link_demo();
  wait(4);
  press(SDLK_UP);  // off Alden onto the empty tile above him
  press(SDLK_x);  // SELECT: the option menu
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
  EXPECT_EQ(plays(), (std::vector<std::string>{"Select 2", "Select 1", "Select 6", "Select 2"}));
  ASSERT_TRUE(game().cursor);
  EXPECT_EQ(game().cursor->get_position(), (Point{2, 12})) << "the map cursor went back onto Alden";
}

}  // namespace
}  // namespace qv
