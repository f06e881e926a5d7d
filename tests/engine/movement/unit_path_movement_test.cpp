// Walking a unit tile by tile on the frame clock: timing, costs, surprise
// stops, event moves, stopping, and the cursor following the walker.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/actions/action_runner.h"
#include "engine/board/movement_skills.h"
#include "engine/core/epoch.h"
#include "engine/core/settings.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/movement/movement_fixture.h"
#include "engine/movement/movement_system.h"
#include "harness/log_capture.h"

namespace qv::test {
namespace {

class CursorTrail final : public MapCursor {
 public:
  void set_pos(Point pos) override { positions.push_back(pos); }
  void autocursor() override {}
  void hide() override {}
  void set_turnwheel_sprite() override {}
  std::vector<Point> positions;
};

class CentreTrail final : public MapCamera {
 public:
  void update() override {}
  double get_x() const override { return 0; }
  double get_y() const override { return 0; }
  void set_center(double x, double y) override { centres.push_back({x, y}); }
  std::vector<Vec2> centres;
};

// A 7x3 plain map; the walker starts at (0, 1) with 5 movement.
class UnitPathMovementTest : public MovementTest {
 protected:
  void SetUp() override {
    MovementTest::SetUp();
    make_level({".......", ".......", "......."});
    walker = add_unit("Alden", "player", Point{0, 1}, 5);
  }

  // The tiles from the goal at x = `to` back to the walker's start on row 1.
  static std::vector<Point> row_path(int to, int from = 0) {
    std::vector<Point> path;
    for (int x = to; x >= from; --x) path.push_back({x, 1});
    return path;
  }

  void walk(std::vector<Point> path, bool event = false) {
    const Point goal = path.front();
    action::apply(std::make_shared<Move>(walker, goal, std::move(path), event));
  }

  // Frames of `ms` until nothing moves; the number of updates.
  int run(std::int64_t ms = 120, int limit = 50) {
    int updates = 0;
    while (!g.movement->empty() && updates < limit) {
      step_clock(ms);
      g.movement->update();
      ++updates;
    }
    return updates;
  }

  std::vector<std::string> stack() {
    g.play_cues();
    g.state().process_temp_state();
    return g.state().state_names();
  }

  std::shared_ptr<UnitObject> walker;
};

TEST_F(UnitPathMovementTest, APathOfOnlyTheOwnTileArrivesAtTheFirstFullUpdate) {
  walk({{0, 1}});
  EXPECT_EQ(board().get_unit(Point{0, 1}), nullptr);  // lifted while it walks
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(walker->position, (Point{0, 1}));
  EXPECT_EQ(board().get_unit(Point{0, 1}), walker.get());
  EXPECT_TRUE(walker->has_moved());
  EXPECT_EQ(walker->movement_left(), 5);
  EXPECT_EQ(plays_of("Surprise"), 0);
}

TEST_F(UnitPathMovementTest, EachTileTakesTheUnitSpeedAndTheSpriteSlidesBetween) {
  ASSERT_EQ(settings().get(setting::unit_speed), 120);
  walk(row_path(5));
  // Half a tile in: offset 8 pixels toward the next tile, no step yet.
  step_clock(60);
  g.movement->update();
  EXPECT_EQ(walker->position, (Point{0, 1}));
  EXPECT_EQ(sprite_of(*walker).offset(), (Point{8, 0}));
  EXPECT_EQ(sprite_of(*walker).facing, (Point{1, 0}));
  step_clock(60);
  g.movement->update();
  EXPECT_EQ(walker->position, (Point{1, 1}));
  // 119 ms after a step is not yet a tile; 120 ms is.
  step_clock(119);
  g.movement->update();
  EXPECT_EQ(walker->position, (Point{1, 1}));
  // Each step is a direct change of position: a new epoch, so memoised
  // answers about the old tile are not reused.
  const EpochToken before_step = epoch::get_state();
  step_clock(1);
  g.movement->update();
  EXPECT_EQ(walker->position, (Point{2, 1}));
  EXPECT_NE(epoch::get_state(), before_step);
  EXPECT_EQ(run(120), 3);
  EXPECT_EQ(walker->position, (Point{5, 1}));
  EXPECT_EQ(walker->movement_left(), 0);
  EXPECT_EQ(board().get_unit(Point{5, 1}), walker.get());
  EXPECT_EQ(sprite_of(*walker).offset(), (Point{0, 0}));
}

// Frame length -> updates a five-tile walk takes: one tile per full
// `unit_speed`, never more than one per update, no time carried over.
TEST_F(UnitPathMovementTest, FiveTilesTakeAtLeastFiveUpdatesOfTheUnitSpeed) {
  const std::vector<std::pair<int, int>> cases = {{120, 5}, {60, 10}, {200, 5}, {100, 10}};
  for (const auto& [frame_ms, updates] : cases) {
    SCOPED_TRACE(frame_ms);
    g.leave(*walker);
    g.arrive(*walker, Point{0, 1});
    walker->set_has_moved(false);
    walk(row_path(5));
    EXPECT_EQ(run(frame_ms), updates);
    EXPECT_EQ(walker->position, (Point{5, 1}));
  }
}

TEST_F(UnitPathMovementTest, AnUnseenEnemyStopsTheWalkOnTheTileBeforeIt) {
  auto enemy = add_unit("Brigand", "enemy", Point{3, 1});
  walk(row_path(5));
  run();
  EXPECT_EQ(walker->position, (Point{2, 1}));
  EXPECT_EQ(board().get_unit(Point{2, 1}), walker.get());
  EXPECT_EQ(walker->movement_left(), 3);  // two plains tiles paid
  EXPECT_EQ(plays_of("Surprise"), 1);
  EXPECT_EQ(logged(), (std::vector<std::string>{"Move", "SetPosition", "HasAttacked"}));
  EXPECT_TRUE(walker->has_attacked());
  EXPECT_EQ(sprite_of(*walker).state(), "normal");
  ASSERT_EQ(sprite_of(*walker).animations().size(), 1u);
  EXPECT_EQ(sprite_of(*walker).animations()[0].nid, "MapSurprise");
  EXPECT_EQ(stack(), (std::vector<std::string>{"free", "wait"}));
}

TEST_F(UnitPathMovementTest, AnEnemyOnTheGoalEndsTheWalkOnceAsASurprise) {
  add_unit("Brigand", "enemy", Point{3, 1});
  walk(row_path(3));
  run();
  for (int i = 0; i < 3; ++i) {
    step_clock(120);
    g.movement->update();
  }
  EXPECT_EQ(walker->position, (Point{2, 1}));
  EXPECT_EQ(plays_of("Surprise"), 1);
  EXPECT_EQ(logged(), (std::vector<std::string>{"Move", "SetPosition", "HasAttacked"}));
}

// The stop tile held by an ally (the walker may pass allies): it ends on
// the last tile of its walk that holds nobody.
TEST_F(UnitPathMovementTest, ASurpriseNeverLeavesTwoUnitsOnOneTile) {
  add_unit("Ally", "player", Point{2, 1});
  add_unit("Brigand", "enemy", Point{3, 1});
  walk(row_path(5));
  run();
  EXPECT_EQ(walker->position, (Point{1, 1}));
  EXPECT_EQ(board().get_units(Point{2, 1}).size(), 1u);
  EXPECT_EQ(board().get_unit(Point{1, 1}), walker.get());
  const auto& set_position = g.action_log().actions[1];
  EXPECT_EQ(set_position->position_field("new_pos"), (Point{1, 1}));
}

TEST_F(UnitPathMovementTest, APassThroughUnitCrossesEnemiesButStopsBeforeAnOccupiedGoal) {
  give_skill<PassThroughFlag>(*walker);
  add_unit("Brigand", "enemy", Point{2, 1});
  add_unit("Guard", "enemy", Point{4, 1});
  walk(row_path(4));
  run();
  EXPECT_EQ(walker->position, (Point{3, 1}));
  EXPECT_EQ(plays_of("Surprise"), 1);
}

TEST_F(UnitPathMovementTest, AnEventMoveRefillsMovementAndRecordsSight) {
  walker->set_movement_left(5);
  walk(row_path(3), /*event=*/true);
  run();
  EXPECT_EQ(walker->position, (Point{3, 1}));
  EXPECT_EQ(logged(), (std::vector<std::string>{"Move", "Reset", "UpdateFogOfWar"}));
  EXPECT_FALSE(walker->has_moved());
  EXPECT_EQ(walker->movement_left(), walker->get_movement());
  EXPECT_EQ(board().fow_vantage_point().at("Alden"), (Point{3, 1}));
}

TEST_F(UnitPathMovementTest, StoppingMidWalkArrivesWhereTheUnitIsWithoutSurprise) {
  walk(row_path(5));
  for (int i = 0; i < 2; ++i) {
    step_clock(120);
    g.movement->update();
  }
  ASSERT_TRUE(g.movement->is_moving(*walker));
  g.movement->stop(*walker);
  EXPECT_EQ(board().get_unit(Point{2, 1}), walker.get());
  EXPECT_EQ(run(), 1);
  EXPECT_FALSE(g.movement->is_moving(*walker));
  EXPECT_EQ(walker->position, (Point{2, 1}));
  EXPECT_EQ(plays_of("Surprise"), 0);
  EXPECT_EQ(logged(), std::vector<std::string>{"Move"});
}

TEST_F(UnitPathMovementTest, AUnitTakenOffTheMapMidWalkIsDroppedWithoutArriving) {
  LogCapture log;
  walk(row_path(5));
  walker->position.reset();
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(log.contains("Unit Alden is no longer on the map"));
  EXPECT_EQ(board().get_unit(Point{0, 1}), nullptr);
}

TEST_F(UnitPathMovementTest, TheCursorFollowsEachTileAndOnlyAnEventMoveCentresTheCamera) {
  auto cursor = std::make_unique<CursorTrail>();
  auto camera = std::make_unique<CentreTrail>();
  CursorTrail& trail = *cursor;
  CentreTrail& centres = *camera;
  g.cursor = keep(std::move(cursor));
  g.camera = keep(std::move(camera));
  EXPECT_EQ(g.movement->check_if_occupied_in_future({2, 1}), nullptr);
  walk(row_path(2));
  EXPECT_EQ(g.movement->check_if_occupied_in_future({2, 1}), walker);
  run();
  EXPECT_EQ(trail.positions, (std::vector<Point>{{1, 1}, {2, 1}}));
  EXPECT_TRUE(centres.centres.empty());
  walk({{2, 2}, {2, 1}}, /*event=*/true);
  run();
  ASSERT_FALSE(centres.centres.empty());
  EXPECT_EQ(centres.centres.back(), (Vec2{2, 2}));
}

}  // namespace
}  // namespace qv::test
