/*
 * Checks how the camera turns a wanted view corner into the corner shown on each update. Tests
 * write the target directly or through the centring and cursor calls, then run `update()`, which
 * moves the current position toward the target by an ordinary step, a timed pan or pan mode. Both
 * corners are held inside limits taken from the map size, which a callback supplies. Positions are
 * in tiles, and the expected values fit a window of 15 x 10 tiles. Ordinary steps count updates,
 * while pans and timed shakes follow the fixture's clock, so that clock must be set before the
 * update that should see it.
 */
#include "engine/map/camera.h"

#include <gtest/gtest.h>

#include <vector>

#include "harness/platform_fixture.h"

namespace qv::test {
namespace {

class CameraTest : public PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    at(0);
  }
  // Moves the test clock and then refreshes the engine's time from it; setting the clock alone
  // would leave the engine on its earlier reading.
  void at(std::int64_t ms) {
    clock->set(ms);
    engine::update_time();
  }
  // The camera's callback reads this member, so a test changes the map under a living camera by
  // assigning here. An empty value stands for no map.
  std::optional<TileSize> map = TileSize{30, 20};
  Camera camera{[this] { return map; }};
};

// The step is the remaining distance divided by 8, held between 0.25 and 1. At 10 tiles that gives
// 1.25, cut to 1; at 7 it gives 0.875; the next distance is 6.125, so the step is 6.125 / 8.
TEST_F(CameraTest, ApproachesItsTargetByAnEighthBetweenAQuarterAndAWholeTile) {
  map = TileSize{40, 40};
  camera.target_x = 10;
  std::vector<double> steps;
  double last = 0;
  // The limit of 40 frames ends the loop even if the camera never comes to rest; the exact check
  // on `current_x` then fails instead of the test hanging.
  for (int frame = 0; frame < 40 && !camera.at_rest(); ++frame) {
    camera.update();
    steps.push_back(camera.current_x - last);
    last = camera.current_x;
  }
  // 10, 9 and 8 tiles away: a whole tile each; then an eighth of the rest.
  ASSERT_GE(steps.size(), 5u);
  EXPECT_DOUBLE_EQ(steps[0], 1.0);
  EXPECT_DOUBLE_EQ(steps[1], 1.0);
  EXPECT_DOUBLE_EQ(steps[2], 1.0);
  EXPECT_DOUBLE_EQ(steps[3], 7.0 / 8);
  EXPECT_DOUBLE_EQ(steps[4], (7.0 - 7.0 / 8) / 8);
  EXPECT_EQ(camera.current_x, 10.0);
  EXPECT_EQ(camera.current_y, 0.0);
  // Never less than a quarter tile, but the last step: it snaps once within
  // an eighth.
  for (std::size_t i = 0; i + 1 < steps.size(); ++i) EXPECT_GE(steps[i], 0.25) << i;
  // The sum in brackets is the position before the last step. A quarter step that leaves at most
  // an eighth snaps to the target, so the last step covers at most 0.375.
  EXPECT_LE(10.0 - (camera.current_x - steps.back()), 0.25 + 0.125);
}

// The step is sized by the straight-line distance and then shared between the axes. Stepping each
// axis alone would give 1 tile across and 6 / 8 = 0.75 down, which bends the path.
TEST_F(CameraTest, ADiagonalMoveKeepsToTheStraightLine) {
  camera.target_x = 8;
  camera.target_y = 6;
  camera.update();
  // Distance 10: a whole tile along the line, split 0.8 / 0.6.
  EXPECT_NEAR(camera.current_x, 0.8, 1e-12);
  EXPECT_NEAR(camera.current_y, 0.6, 1e-12);
}

TEST_F(CameraTest, ReadsWholePixels) {
  camera.current_x = 2.99;
  camera.current_y = 0.07;
  // Reads round down to sixteenths of a tile: 2.99 x 16 = 47.84, so 47 / 16 = 2.9375. In the same
  // way 0.07 x 16 = 1.12 gives 1 / 16.
  EXPECT_EQ(camera.get_x(), 2.9375);
  EXPECT_EQ(camera.get_y(), 0.0625);
}

TEST_F(CameraTest, ASlowPanEasesFromRestToItsTarget) {
  camera.update();  // at rest at (0, 0) from time 0
  // Centring subtracts 7 columns and 5 rows from the tile, so (17, 9) asks for the corner (10, 4).
  camera.set_center(17, 9);
  ASSERT_EQ(camera.target_x, 10);
  ASSERT_EQ(camera.target_y, 4);
  camera.do_slow_pan(1000);
  at(500);
  camera.update();
  EXPECT_DOUBLE_EQ(camera.current_x, 5);
  EXPECT_DOUBLE_EQ(camera.current_y, 2);
  at(1000);
  camera.update();
  EXPECT_EQ(camera.current_x, 10);
  EXPECT_EQ(camera.current_y, 4);
  EXPECT_TRUE(camera.at_rest());
  // At rest the pan is over: a new target is approached the ordinary way.
  camera.target_x = 0;
  at(1016);
  camera.update();
  // From a distance of 10 the ordinary step is one whole tile, however little time has passed
  // since the last update.
  EXPECT_EQ(camera.current_x, 9);
}

TEST_F(CameraTest, APanOfNoTimeArrivesOnTheNextUpdate) {
  // Zero and negative durations must both finish at once, without a division by the duration
  // spoiling the position.
  for (std::int64_t duration : {0, -5}) {
    camera.force_xy(3, 3);  // target and current (0, 0)
    camera.update();
    camera.target_x = 12;
    camera.target_y = 7;
    camera.do_slow_pan(duration);
    camera.update();
    EXPECT_EQ(camera.current_x, 12) << duration;
    EXPECT_EQ(camera.current_y, 7) << duration;
  }
}

TEST_F(CameraTest, CentresWithinTheMap) {
  struct Case {
    TileSize map;
    Point tile;
    Vec2 target;
  };
  // Each target is the tile minus (7, 5), held between 0 and the map size minus 15 x 10. On the 30
  // x 20 map, (28, 19) gives (21, 14), which is cut to (15, 10). The 12 x 8 map is smaller than
  // the window, so its limit is 0 on both axes.
  const Case cases[] = {
      {{30, 20}, {3, 2}, {0, 0}},   {{30, 20}, {28, 19}, {15, 10}}, {{30, 20}, {14, 9}, {7, 4}},
      {{12, 8}, {11, 7}, {0, 0}},   {{12, 8}, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    map = c.map;
    camera.force_center(c.tile.x, c.tile.y);
    camera.update();
    EXPECT_EQ(Vec2(camera.target_x, camera.target_y), c.target) << c.tile.x << "," << c.tile.y;
    EXPECT_EQ(Vec2(camera.current_x, camera.current_y), c.target) << c.tile.x << "," << c.tile.y;
  }
  map = TileSize{30, 20};
  // The sums 29 and 21 are odd and their halves round down; (14, 10) minus (7, 5) is then (7, 5).
  camera.set_center2({4, 4}, {25, 17});  // midpoint (14, 10)
  EXPECT_EQ(Vec2(camera.target_x, camera.target_y), Vec2(7, 5));
}

TEST_F(CameraTest, AMapSmallerThanTheWindowOrNoMapPinsTheCameraAtTheOrigin) {
  for (std::optional<TileSize> size : {std::optional<TileSize>(TileSize{12, 8}), std::optional<TileSize>()}) {
    map = size;
    // These values bypass the setters, so it is `update()` itself that has to pull both the target
    // and the current position back to the origin.
    camera.target_x = 5;
    camera.target_y = -4;
    camera.current_x = 3;
    camera.update();
    EXPECT_EQ(Vec2(camera.current_x, camera.current_y), Vec2(0, 0));
    camera.set_xy(14, 9);
    camera.update();
    EXPECT_EQ(Vec2(camera.target_x, camera.target_y), Vec2(0, 0));
    EXPECT_EQ(Vec2(camera.current_x, camera.current_y), Vec2(0, 0));
  }
}

TEST_F(CameraTest, KeepsATileInsideTheWindowMargins) {
  // The target moves just far enough to put the tile in column 12 and row 7: 20 - 12 = 8 and 10 -
  // 7 = 3.
  camera.force_xy(20, 10);  // far right and low: target (8, 3)
  EXPECT_EQ(Vec2(camera.target_x, camera.target_y), Vec2(8, 3));
  camera.set_xy(13, 6);  // column 5, row 3: inside, unchanged
  EXPECT_EQ(Vec2(camera.target_x, camera.target_y), Vec2(8, 3));
  // A tile too far left is brought to column 3, so 9 - 3 = 6, and one too low to row 7, so 12 - 7
  // = 5.
  camera.set_xy(9, 12);  // column 1, row 9
  EXPECT_EQ(Vec2(camera.target_x, camera.target_y), Vec2(6, 5));
}

TEST_F(CameraTest, CursorsNearTheEdgeNudgeTheTargetOneTile) {
  struct Case {
    Point window_tile;
    Vec2 moved;
  };
  // Columns 3 to 11 and rows 2 to 7 leave the target alone. The cases sit on both sides of each
  // limit, and each changes one axis only.
  const Case cases[] = {{{2, 4}, {-1, 0}}, {{3, 4}, {0, 0}},  {{12, 4}, {1, 0}}, {{11, 4}, {0, 0}},
                        {{5, 1}, {0, -1}}, {{5, 2}, {0, 0}},  {{5, 8}, {0, 1}},  {{5, 7}, {0, 0}}};
  for (const Case& c : cases) {
    camera.target_x = 5;
    camera.target_y = 5;
    // With the target at (5, 5), adding 5 turns a window tile into the map tile that the camera
    // expects.
    camera.cursor_x(5 + c.window_tile.x);
    camera.cursor_y(5 + c.window_tile.y);
    EXPECT_EQ(Vec2(camera.target_x - 5, camera.target_y - 5), c.moved)
        << c.window_tile.x << "," << c.window_tile.y;
    camera.target_x = 5;
    camera.target_y = 5;
    camera.mouse_xy(5 + c.window_tile.x, 5 + c.window_tile.y);
    EXPECT_EQ(Vec2(camera.target_x - 5, camera.target_y - 5), c.moved) << "mouse";
  }
}

// The list is used from its back. The update that reaches (1, 0) already takes (3, 0) as the next
// target, which is why the target reads 3 while the position is still 1.
TEST_F(CameraTest, RestingTakesTheLastPanTarget) {
  camera.pan_targets = {{3, 0}, {1, 0}};
  camera.update();  // at rest: heads for (1, 0)
  EXPECT_EQ(camera.target_x, 1);
  for (int frame = 0; frame < 10 && camera.current_x != 1; ++frame) camera.update();
  EXPECT_EQ(camera.current_x, 1);
  EXPECT_EQ(camera.target_x, 3);
  EXPECT_TRUE(camera.pan_targets.empty());
}

TEST_F(CameraTest, PanModeMovesAnEighthTileAFrame) {
  camera.pan_mode = true;
  camera.target_x = 2;
  camera.target_y = 1;
  camera.update();
  // Each axis moves by 0.125 on its own, whatever the distance, so this move does not keep to the
  // straight line as an ordinary one does.
  EXPECT_EQ(Vec2(camera.current_x, camera.current_y), Vec2(0.125, 0.125));
}

TEST_F(CameraTest, AShakeWalksItsListOneEntryAFrameUntilItEnds) {
  const std::vector<Point> pattern{{1, 0}, {2, 0}, {3, 0}, {4, 0}};
  camera.set_shake(pattern, 1000);
  std::vector<int> shown;
  for (int frame = 0; frame < 8; ++frame) {
    camera.update();
    shown.push_back(camera.get_shake().x);
  }
  // The index advances before the entry is read, so the first frame shows the second entry, and
  // the list wraps after the fourth.
  EXPECT_EQ(shown, (std::vector<int>{2, 3, 4, 1, 2, 3, 4, 1}));
  at(1000);
  camera.update();
  // The end time is inclusive: the shake still runs at 1000 and stops at 1001. No entry of the
  // pattern is (0, 0), so a zero offset can only mean that it has ended.
  EXPECT_NE(camera.get_shake(), Point(0, 0));
  at(1001);
  camera.update();
  EXPECT_EQ(camera.get_shake(), Point(0, 0));

  // An untimed shake keeps the end of a timed one still running.
  camera.set_shake(pattern, 500);
  camera.set_shake(pattern, 0);
  // The timed shake began at 1001 and lasts 500 ms, so 1501 is its last moment and 1502 the first
  // one after it.
  at(1502);
  camera.update();
  EXPECT_EQ(camera.get_shake(), Point(0, 0));
}

TEST(CameraFactory, MakesACameraReadingTheGivenMap) {
  std::unique_ptr<Camera> camera = make_camera([] { return std::optional<TileSize>(TileSize{20, 20}); });
  camera->force_center(19, 19);
  // Tile (19, 19) minus (7, 5) is (12, 14), cut to the limits 20 - 15 = 5 and 20 - 10 = 10.
  EXPECT_EQ(Vec2(camera->target_x, camera->target_y), Vec2(5, 10));
}

}  // namespace
}  // namespace qv::test
