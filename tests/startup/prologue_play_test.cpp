// The Prologue's first turn given by the keyboard in a test play: the real
// start-up, the frame loop and the key events of a player, up to turn 2's
// banner and the free cursor.

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/state_machine.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "harness/level_opening_source.h"
#include "harness/play_fixture.h"

namespace qv {
namespace {

// Notes each frame's stack as the poll sees it.
class TurnWatcher final : public test::LevelOpeningSource {
 public:
  using LevelOpeningSource::LevelOpeningSource;

  std::vector<std::vector<std::string>> stacks;
  std::size_t first_free_stack = 0;

 private:
  void watch(const std::vector<std::string>& names) override {
    if (stacks.empty() || stacks.back() != names) stacks.push_back(names);
    if (!level_opened) first_free_stack = stacks.size() - 1;
  }
};

class ProloguePlayTest : public test::PlayTest<TurnWatcher> {
 protected:
  ProloguePlayTest() : PlayTest({}) {}
};

TEST_F(ProloguePlayTest, TheFirstTurnByTheKeyboardReachesTurnTwosFreeCursor) {
  folder->link_demo();
  wait(4);
  press(SDLK_x);  // Alden
  press(SDLK_LEFT);
  press(SDLK_UP);
  press(SDLK_UP);
  press(SDLK_x, 30);  // onto the Village
  press(SDLK_x, 30);  // Visit
  for (int i = 0; i < 6; ++i) press(SDLK_x, 90);  // the visit's lines, then its two notices
  press(SDLK_DOWN);  // "Wait", below "Item"
  press(SDLK_x, 30);
  // Brisa, two tiles right and two down, to the tile below Alden.
  press(SDLK_RIGHT);
  press(SDLK_RIGHT);
  press(SDLK_DOWN);
  press(SDLK_DOWN);
  press(SDLK_x);
  press(SDLK_LEFT);
  press(SDLK_LEFT);
  press(SDLK_UP);
  press(SDLK_x, 30);
  press(SDLK_DOWN);  // "Trade"
  press(SDLK_x, 30);
  press(SDLK_x, 30);  // Alden, the only one to trade with
  press(SDLK_x, 10);  // her Javelin
  // The cursor crossed to his free slot below his four items: up to his
  // first Vulnerary.
  for (int i = 0; i < 3; ++i) press(SDLK_UP, 10);
  press(SDLK_x, 10);
  press(SDLK_z, 30);  // back to her menu
  press(SDLK_DOWN);
  press(SDLK_DOWN);  // "Wait"
  press(SDLK_x);
  wait(1500);  // the computer's phases, then turn 2's banner
  ASSERT_NO_FATAL_FAILURE(play());

  const std::vector<Stack> seen = played();
  const auto seen_from = [&](auto from, const Stack& stack) { return std::find(from, seen.end(), stack); };
  auto at = seen.begin();
  for (const Stack& step : std::vector<Stack>{{"free", "move", "menu", "event", "alert"},
                                              {"free", "move", "menu", "targeting", "trade"},
                                              {"ai", "status_upkeep", "phase_change"},
                                              {"free", "status_upkeep", "phase_change"}}) {
    at = seen_from(at, step);
    ASSERT_NE(at, seen.end()) << step.back() << " missing or out of order";
  }
  EXPECT_EQ(seen.back(), Stack{"free"});
  GameState& g = game();
  EXPECT_EQ(g.turncount, 2);
  EXPECT_EQ(g.get_unit("Alden")->position, (Point{1, 10}));
  EXPECT_EQ(g.get_unit("Brisa")->position, (Point{1, 11}));
  std::vector<std::string> brisa;
  for (const auto& item : g.get_unit("Brisa")->items) brisa.push_back(item->nid);
  EXPECT_EQ(brisa, (std::vector<std::string>{"Vulnerary", "Iron Lance"}));
}

}  // namespace
}  // namespace qv
