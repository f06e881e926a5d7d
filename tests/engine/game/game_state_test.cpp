#include "engine/game/game_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/epoch.h"
#include "engine/core/state_machine.h"

namespace qv {
namespace {

TEST(GameStateTest, StartGamePutsTheTitleAloneOnAFreshStack) {
  GameState& g = game();
  g.start_game();
  g.state().change("free");
  g.state().process_temp_state();
  g.memory().set_item("next_state", "free");
  g.playtime = 1234;
  StateMachine* old_stack = &g.state();

  g.start_game();
  EXPECT_EQ(&game(), &g) << "the game object is never replaced";
  EXPECT_NE(&g.state(), old_stack);
  EXPECT_EQ(g.state().state_names(), std::vector<std::string>{"title_start"});
  EXPECT_EQ(g.memory(), Value::dict());
  EXPECT_EQ(g.playtime, 0);

  g.clear();
  EXPECT_TRUE(g.state().state_names().empty());
}

// Making the game object also makes the game-state epoch, so memoised
// queries cache from then on. A game object of its own is made here: the
// shared one was made before earlier tests may have destroyed the epoch.
TEST(GameStateTest, TheGameObjectMakesTheEpoch) {
  epoch::reset();
  ASSERT_EQ(epoch::qv_cache(), nullptr);
  {
    const auto made = std::make_unique<GameState>();
    ASSERT_NE(epoch::qv_cache(), nullptr);
    EXPECT_EQ(epoch::get_state(), epoch::get_state());
  }
  EXPECT_NE(epoch::qv_cache(), nullptr) << "the epoch outlives the game object that made it";
}

// A playthrough's units outlive a return to the title: only building a new
// game empties the registries.
TEST(GameStateTest, RegistriesBelongToTheGameAndSurviveClearing) {
  GameState& g = game();
  const auto unit = std::make_shared<UnitObject>("Alden");
  g.register_unit(unit);
  g.start_game();
  EXPECT_EQ(g.get_unit("Alden"), unit);
  EXPECT_EQ(g.units(), std::vector<std::shared_ptr<UnitObject>>{unit});
  g.unregister_unit(*unit);
  EXPECT_TRUE(g.unit_registry().empty());
  g.clear();
}

}  // namespace
}  // namespace qv
