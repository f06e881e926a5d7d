// A test play of the demo's Prologue into the unit info screen: the real
// start-up wiring and frame loop, INFO over Alden, UP and DOWN through the
// party, and BACK to the free cursor standing on the unit shown last.

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/map/level_cursor.h"
#include "engine/map/level_view.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/raw_event.h"
#include "harness/level_opening_source.h"
#include "harness/play_fixture.h"
#include "startup/startup.h"

namespace qv {
namespace {

using engine::RawEvent;

using Stack = std::vector<std::string>;

// Notes the stack at each frame's poll, and where the level cursor stands
// once the info screen has gone.
class InfoWatcher final : public test::LevelOpeningSource {
 public:
  using LevelOpeningSource::LevelOpeningSource;

  std::vector<Stack> stacks;
  std::size_t first_free_stack = 0;
  std::optional<Point> cursor_after;
  Value current_unit_after;

 private:
  void watch(const Stack& names) override {
    if (stacks.empty() || stacks.back() != names) stacks.push_back(names);
    if (!level_opened) first_free_stack = stacks.size() - 1;
    const bool info_seen =
        std::ranges::any_of(stacks, [](const Stack& s) { return s.size() > 1 && s[1] == "info_menu"; });
    if (info_seen && names == Stack{"free"}) {
      LevelView* level = game().level_view();
      if (level && level->cursor()) cursor_after = level->cursor()->position;
      current_unit_after = game().memory().get(Value("current_unit"));
    }
  }
};

class InfoMenuPlayTest : public test::PlayTest<InfoWatcher> {
 protected:
  InfoMenuPlayTest() : PlayTest({"Select 1", "Select 4", "Status_Character"}) {}
};

TEST_F(InfoMenuPlayTest, InfoOverAldenOpensHisScreenAndBackLeavesTheCursorOnTheLastUnitShown) {
  folder->link_demo();
  wait(4);
  press(SDLK_c, 30);     // INFO: the free cursor starts on Alden
  press(SDLK_DOWN, 20);  // Brisa
  press(SDLK_UP, 20);    // Alden
  press(SDLK_DOWN, 20);  // Brisa
  press(SDLK_z, 30);     // BACK
  ASSERT_NO_FATAL_FAILURE(play());
  const std::vector<Stack> expected{
      {"free"},
      {"free", "transition_to"},
      {"free", "info_menu", "transition_in"},
      {"free", "info_menu"},
      {"free", "info_menu", "transition_pop"},
      {"free"},
  };
  EXPECT_EQ(played(), expected);
  EXPECT_EQ(plays(), (std::vector<std::string>{"Select 1", "Status_Character", "Status_Character",
                                               "Status_Character", "Select 4"}));
  EXPECT_EQ(watcher->cursor_after, std::optional<Point>(Point{3, 12})) << "Brisa's tile";
  EXPECT_EQ(watcher->current_unit_after, Value::make_object("UnitObject", Value("Brisa")));
}

}  // namespace
}  // namespace qv
