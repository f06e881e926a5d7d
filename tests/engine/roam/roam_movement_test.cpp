// Free-roam movement: top speeds, frame clamping, wall sliding, corner
// cutting, who may be crossed, AI waypoints and gliding back onto a tile.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/board/game_board.h"
#include "engine/core/epoch.h"
#include "engine/movement/movement_fixture.h"
#include "engine/movement/movement_system.h"
#include "engine/platform/frame_time.h"
#include "engine/roam/rationalize_movement_component.h"
#include "engine/roam/roam_ai_movement_component.h"
#include "engine/roam/roam_player_movement_component.h"
#include "harness/log_capture.h"

namespace qv::test {
namespace {

// Drives movement components by hand: most tests update a component directly and advance the clock
// themselves, so a result depends only on the frame count and length given to hold().
class RoamTest : public MovementTest {
 protected:
  std::shared_ptr<RoamPlayerMovementComponent> roam(std::shared_ptr<UnitObject> unit) {
    auto component = std::make_shared<RoamPlayerMovementComponent>(std::move(unit));
    component->start();
    return component;
  }
  // `frames` frames of `ms`, the component updated in each.
  void hold(MovementComponent& component, int frames, std::int64_t ms = 16) {
    // The clock moves before the update, so the component sees `ms` of elapsed time in every
    // frame, the first included.
    for (int i = 0; i < frames; ++i) {
      step_clock(ms);
      component.update(engine::get_time());
    }
  }
};

// (terrain letter, cost override, sprint, "_roam_speed") -> top speed.
TEST_F(RoamTest, TopSpeedFollowsTheTileCostSprintAndRoamSpeed) {
  db().mcost.set({0, 1}, 0);  // Infantry on Road costs 0
  make_level({".FR", "..."});
  struct Case {
    Point tile;
    bool sprint;
    std::optional<double> roam_speed;
    double top;
  };
  // On the (1, 0) tile sprinting multiplies the top speed by 1.5, from 3.0 to 4.5. The last case
  // stacks both factors: 6.0 * 1.5 * 2.0 = 18.0. The zero-cost tile at (2, 0) must give a finite
  // speed, the same 6.0 as the plain tile.
  const std::vector<Case> cases = {
      {{1, 0}, false, std::nullopt, 3.0}, {{1, 0}, true, std::nullopt, 4.5}, {{2, 0}, false, std::nullopt, 6.0},
      {{0, 0}, false, std::nullopt, 6.0}, {{0, 0}, true, 2.0, 18.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tile.x << " sprint " << c.sprint);
    // Variables outlive a loop pass, so they are cleared to keep one case's roam speed out of the
    // next.
    g.game_vars.clear();
    if (c.roam_speed) g.game_vars.set("_roam_speed", Value(*c.roam_speed));
    auto unit = add_unit("Roamer", "player", c.tile);
    auto component = roam(unit);
    component->set_sprint(c.sprint);
    EXPECT_DOUBLE_EQ(component->get_max_speed(), c.top);
    // Acceleration depends on sprint alone: neither the tile nor the roam speed of 2.0 changes it.
    EXPECT_DOUBLE_EQ(component->get_acceleration(), c.sprint ? 36.0 : 30.0);
    // The next case adds another "Roamer", sometimes on the same tile, so this one has to leave
    // both the board and the registry first.
    g.leave(*unit);
    g.unregister_unit(*unit);
  }
}

TEST_F(RoamTest, ALongFrameMovesAsFourFrames) {
  make_level({".....", "....."});
  auto slow = roam(add_unit("Slow", "player", Point{0, 0}));
  auto quick = roam(add_unit("Quick", "player", Point{0, 1}));
  slow->set_acceleration({1, 0});
  quick->set_acceleration({1, 0});
  step_clock(200);
  slow->update(engine::get_time());
  // Backdating last_update gives this unit a 66 ms frame, while the other sees the full 200 ms.
  // Equal positions then show that the longer frame was cut to 66 ms.
  quick->last_update = engine::get_time() - 66;
  quick->update(engine::get_time());
  // 30.0 * 0.066 is 1.98, well under the 6.0 top speed of a plain tile, so the speed cap cannot be
  // what makes the two agree.
  EXPECT_DOUBLE_EQ(slow->x_vel, 30.0 * 0.066);
  EXPECT_DOUBLE_EQ(slow->position.x, quick->position.x);
  EXPECT_GT(slow->position.x, 0.0);
}

TEST_F(RoamTest, HoldingRightIntoAWallStopsJustPastTheCentreStillWalking) {
  make_level({"..#", "..."});
  auto unit = add_unit("Roamer", "player", Point{1, 0});
  auto component = roam(unit);
  component->set_acceleration({1, 0});
  hold(*component, 60);
  EXPECT_EQ(unit->position, (Point{1, 0}));
  // The unit may lean up to 0.15 of a tile past its centre towards the wall, yet its board tile
  // stays (1, 0).
  EXPECT_LE(component->position.x, 1.15);
  EXPECT_GT(component->position.x, 1.0);
  // Speed has to stay above min_speed although the position is held, since the sprite is expected
  // to keep its walking state against the wall.
  EXPECT_GT(std::hypot(component->x_vel, component->y_vel), RoamPlayerMovementComponent::min_speed);
  EXPECT_EQ(sprite_of(*unit).state(), "moving");
  const auto drawn = sprite_of(*unit).get_roam_position();
  ASSERT_TRUE(drawn);
  EXPECT_DOUBLE_EQ(drawn->first, component->position.x);
}

TEST_F(RoamTest, MovingDownTowardAWallStopsAtTheCentreLine) {
  make_level({"...", ".#."});
  auto unit = add_unit("Roamer", "player", Point{1, 0});
  auto component = roam(unit);
  component->set_acceleration({0, 1});
  hold(*component, 60);
  EXPECT_EQ(unit->position, (Point{1, 0}));
  // Downward there is no overshoot as there is to the right: y may not pass 0.0, the centre of the
  // unit's row.
  EXPECT_LE(component->position.y, 0.0);
}

TEST_F(RoamTest, CornerCuttingNeedsOneOpenSide) {
  struct Case {
    std::vector<std::string> rows;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {{"...", "..#", ".#."}, false},  // (2, 1) and (1, 2) are walls
      {{"...", "..#", "..."}, true},   // (1, 2) open
      {{"...", "...", ".#."}, true},   // (2, 1) open
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    make_level(cases[i].rows);
    auto unit = add_unit("Roamer", "player", Point{1, 1});
    auto component = roam(unit);
    EXPECT_EQ(component->can_move({2, 2}), cases[i].allowed);
    // Each case builds a new level with another "Roamer", so the registries are emptied between
    // them.
    g.registries() = GameRegistries();
  }
}

TEST_F(RoamTest, AlliesTilesMayBeCrossedEnemiesTilesNot) {
  make_level({"....."});
  auto unit = add_unit("Roamer", "player", Point{0, 0});
  add_unit("Friend", "player", Point{1, 0});
  add_unit("Guest", "other", Point{2, 0});
  add_unit("Brigand", "enemy", Point{3, 0});
  auto component = roam(unit);
  EXPECT_TRUE(component->can_move({1, 0}));
  EXPECT_TRUE(component->can_move({2, 0}));
  EXPECT_FALSE(component->can_move({3, 0}));
  component->set_acceleration({1, 0});
  // 120 frames of 16 ms are 1.92 seconds, far more than the row needs at 6 tiles a second, so the
  // unit stops because of the enemy and not for lack of time.
  hold(*component, 120);
  EXPECT_EQ(unit->position, (Point{2, 0}));
  // The unit comes to rest on Guest's tile, so during roaming one tile can hold two units.
  EXPECT_EQ(board().get_units(Point{2, 0}).size(), 2u);
}

TEST_F(RoamTest, EachTileChangeMovesTheUnitOnTheBoardAndRecordsItsSight) {
  make_level({"....."});
  auto unit = add_unit("Roamer", "player", Point{0, 0});
  auto component = roam(unit);
  component->set_acceleration({1, 0});
  EpochToken before_change = epoch::get_state();
  while (unit->position == Point{0, 0}) {
    // The token is taken again before every frame, so after the loop it dates from just before the
    // frame that changed the tile. The comparison below therefore concerns that frame alone.
    before_change = epoch::get_state();
    hold(*component, 1);
  }
  EXPECT_EQ(unit->position, (Point{1, 0}));
  EXPECT_NE(epoch::get_state(), before_change) << "the tile change starts a new epoch";
  EXPECT_EQ(board().get_unit(Point{1, 0}), unit.get());
  EXPECT_EQ(board().get_unit(Point{0, 0}), nullptr);
  EXPECT_EQ(board().fow_vantage_point().at("Roamer"), (Point{1, 0}));
  // A roaming step changes the board directly and leaves no entry in the action log.
  EXPECT_TRUE(g.action_log().actions.empty());
}

TEST_F(RoamTest, AnAIUnitDropsWaypointsAsItReachesThemAndLosesThePathWhenBlocked) {
  make_level({".....", "....."});
  auto walker = add_unit("Walker", "enemy", Point{0, 0});
  RoamAIMovementComponent ai(walker);
  ai.start();
  // Waypoints are stored goal first and consumed from the back: {0, 0} is the start, {1, 0} the
  // next stop and {3, 0} the end goal. The list is shared with the component, so the test can
  // watch it shrink.
  auto waypoints = std::make_shared<RoamAIMovementComponent::Waypoints>(
      RoamAIMovementComponent::Waypoints{{3, 0}, {1, 0}, {0, 0}});
  ai.set_path(waypoints);
  EXPECT_EQ(waypoints->size(), 2u);  // its own tile dropped
  EXPECT_EQ(ai.get_end_goal(), (Point{3, 0}));
  std::size_t seen_one = 0;
  for (int i = 0; i < 200 && !waypoints->empty(); ++i) {
    hold(ai, 1);
    // Seeing exactly one waypoint left shows that {1, 0} was dropped on its own. A lost path also
    // ends up empty, so the empty list alone would not tell arrival from giving up.
    if (waypoints->size() == 1) ++seen_one;
  }
  EXPECT_GT(seen_one, 0u);
  EXPECT_TRUE(waypoints->empty());
  EXPECT_EQ(walker->position, (Point{3, 0}));

  make_level({"###", "#.#", "###"});
  auto boxed = add_unit("Boxed", "enemy", Point{1, 1});
  RoamAIMovementComponent stuck(boxed);
  stuck.start();
  // Heading diagonally: the full step, the horizontal and the vertical one all hit walls.
  auto path = std::make_shared<RoamAIMovementComponent::Waypoints>(RoamAIMovementComponent::Waypoints{{2, 2}});
  // The unit's own tile is not in this list, so nothing is dropped at the start and the path can
  // only empty because the way is blocked.
  stuck.set_path(path);
  hold(stuck, 30);
  EXPECT_TRUE(path->empty());
  EXPECT_EQ(boxed->position, (Point{1, 1}));
}

TEST_F(RoamTest, ALoneUnitGlidesBackToItsTileCentreAtSixTilesASecond) {
  make_level({"....", "...."});
  auto unit = add_unit("Roamer", "player", Point{2, 1});
  // The sprite is put 0.3 of a tile right of its centre, as if roaming had stopped there, and the
  // glide starts from that drawn position.
  sprite_of(*unit).set_roam_position(std::pair{2.3, 1.0});
  g.movement->add(std::make_shared<RationalizeMovementComponent>(unit));
  EXPECT_EQ(board().get_unit(Point{2, 1}), nullptr);  // lifted while it glides
  step_clock(16);
  g.movement->update();
  ASSERT_TRUE(sprite_of(*unit).get_roam_position());
  EXPECT_NEAR(sprite_of(*unit).get_roam_position()->first, 2.3 - 6 * 0.016, 1e-9);
  // Each frame covers 6 * 0.016 = 0.096 tiles, so 0.3 tiles take four frames. Ten more leave room
  // to spare and keep a glide that never ends from hanging the test.
  for (int i = 0; i < 10 && !g.movement->empty(); ++i) {
    step_clock(16);
    g.movement->update();
  }
  EXPECT_TRUE(g.movement->empty());
  EXPECT_EQ(unit->position, (Point{2, 1}));
  // Once the glide is over the unit is back on the board, and the sprite's roam position is
  // cleared so that it is drawn from its tile again.
  EXPECT_EQ(board().get_unit(Point{2, 1}), unit.get());
  EXPECT_EQ(sprite_of(*unit).get_roam_position(), std::nullopt);
  EXPECT_EQ(sprite_of(*unit).state(), "normal");
}

TEST_F(RoamTest, RationalizeGoesToTheNearestOpenTileOfASharedOne) {
  LogCapture log;
  make_level({"....", "...."});
  add_unit("Other", "player", Point{2, 1});
  auto unit = add_unit("Roamer", "player", Point{2, 1});
  // The goal is already chosen when the component is constructed, so no clock step or update is
  // needed. (2, 0) and (3, 1) are just as near and also free, which makes the expected goal depend
  // on the search order too.
  RationalizeMovementComponent glide(unit);
  // The first tile of the radius-1 ring that holds no unit.
  EXPECT_EQ(glide.goal, (Point{1, 1}));
  EXPECT_FALSE(log.contains("Somehow wasn't able to find a nearby open tile"));
}

TEST_F(RoamTest, RationalizeWithNoOpenTileLogsBothFallbacksAndTakesTheOrigin) {
  LogCapture log;
  make_level({".."});
  add_unit("Other", "player", Point{0, 0});
  add_unit("Third", "player", Point{1, 0});
  auto unit = add_unit("Roamer", "player", Point{1, 0});
  RationalizeMovementComponent glide(unit);
  // Both tiles are occupied, so the search fails and the goal falls back to (0, 0), even though
  // Other is standing there.
  EXPECT_EQ(glide.goal, (Point{0, 0}));
  EXPECT_TRUE(log.contains("Somehow wasn't able to find a nearby open tile"));
  EXPECT_TRUE(log.contains("Really couldn't find a valid position to rationalize unit to"));
}

}  // namespace
}  // namespace qv::test
