// The running-events slot: it answers the event manager made last for as
// long as that manager lives, and nothing once the game's events are
// replaced.

#include "events/running_events.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/game/controllers/event_queue.h"
#include "engine/game/game_state.h"
#include "events/event_manager.h"

namespace qv {
namespace {

TEST(RunningEventsTest, AnswersTheManagerMadeLastWhileItLives) {
  RunningEvents slot;
  EXPECT_EQ(slot.get(), nullptr);
  auto first = slot.make_manager(game());
  EXPECT_EQ(slot.get(), first.get());
  auto second = slot.make_manager(game());
  EXPECT_EQ(slot.get(), second.get());
  // The earlier manager going leaves the later one in the slot.
  first.reset();
  EXPECT_EQ(slot.get(), second.get());
  second.reset();
  EXPECT_EQ(slot.get(), nullptr);
}

TEST(RunningEventsTest, EmptiesWhenTheGamesEventsAreReplaced) {
  GameState& g = game();
  RunningEvents slot;
  g.events = slot.make_manager(g);
  EXPECT_EQ(slot.get(), g.events.get());
  g.events = std::make_unique<NoEvents>();
  EXPECT_EQ(slot.get(), nullptr);
}

}  // namespace
}  // namespace qv
