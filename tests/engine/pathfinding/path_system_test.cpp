// Reachable tiles, paths and their checks on small hand-drawn levels: the
// searches on their own and the path system with a unit's rules.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/board/line_of_sight.h"
#include "engine/pathfinding/astar.h"
#include "engine/pathfinding/djikstra.h"
#include "engine/pathfinding/path_system.h"
#include "../board/board_fixture.h"
#include "../board/movement_skills.h"

namespace qv::test {
namespace {

using Path = std::vector<Point>;

// Draws tiny levels as text, one character a tile, and checks searches and unit rules against
// tiles that can be counted by hand. Some tests run a search straight on a movement grid with
// their own test of which tiles may be entered; the others go through the path system, which adds
// the unit's movement left, skills and the units in its way. Paths run from the goal back to the
// start in both.
class PathSystemTest : public BoardTest {
 protected:
  PathSystem paths;

  // A unit that has moved, with `left` movement left of `movement`.
  std::shared_ptr<UnitObject> walker(Point pos, int movement, int left, const std::string& klass = "Lord") {
    // The unit is marked as moved so that `left`, and not the full movement, is its budget;
    // passing both lets a test tell which of the two a rule uses.
    auto unit = add_unit("walker", "player", pos, movement, klass);
    unit->set_has_moved(true);
    unit->set_movement_left(left);
    return unit;
  }
};

TEST_F(PathSystemTest, TheFloodReachesEveryTileWithinTheBudgetAndNoWall) {
  make_level({"..F..", "##.#.", "....."});
  Djikstra flood({0, 0}, board().get_movement_grid("Infantry"));
  // The budget of 3 is just used up at (2, 0), 1 for the plain and 2 for the forest. The next
  // tiles, (3, 0) and (2, 1), would cost 4.
  const Path reached = flood.process([](Point) { return true; }, 3);
  EXPECT_EQ(std::set<Point>(reached.begin(), reached.end()), (std::set<Point>{{0, 0}, {1, 0}, {2, 0}}))
      << "the forest costs 2; the start costs nothing";
  EXPECT_EQ(std::set<Point>(reached.begin(), reached.end()).size(), reached.size()) << "each tile once";

  Djikstra blocked({0, 0}, board().get_movement_grid("Infantry"));
  // Walls close off the row below, so refusing (1, 0) leaves only the start, however large the
  // budget.
  EXPECT_EQ(blocked.process([](Point p) { return p != Point{1, 0}; }, 9), (Path{{0, 0}}))
      << "a tile the mover may not enter closes the corridor";
}

TEST_F(PathSystemTest, ValidMovesFollowMovementLeftForceAndTeleports) {
  // Forest costs the Knight's Armored group 3.
  make_level({".F...", "....."});
  auto knight = walker({0, 0}, 3, 2, "Knight");
  EXPECT_FALSE(paths.get_valid_moves(*knight).contains({1, 0})) << "3 with 2 left";
  // Two plain steps, by (0, 1), use up the 2 left; (2, 1) would be a third.
  EXPECT_TRUE(paths.get_valid_moves(*knight).contains({1, 1}));
  EXPECT_FALSE(paths.get_valid_moves(*knight).contains({2, 1}));
  EXPECT_TRUE(paths.get_valid_moves(*knight, {.force = true}).contains({1, 0})) << "forced: the full movement 3";

  // With nothing left the unit's own tile still counts as a valid move.
  knight->set_movement_left(0);
  EXPECT_EQ(paths.get_valid_moves(*knight), (std::set<Point>{{0, 0}}));
  // The warp tile is added without regard to movement left, and witch_warp = false takes it out
  // again.
  give_skill<WarpTiles>(*knight, Value::list({Value::list({4, 1})}));
  EXPECT_EQ(paths.get_valid_moves(*knight), (std::set<Point>{{0, 0}, {4, 1}}));
  EXPECT_EQ(paths.get_valid_moves(*knight, {.witch_warp = false}), (std::set<Point>{{0, 0}}));

  knight->set_finished(true);
  // A finished unit has no moves at all, not even its own tile, unlike one that has merely run out
  // of movement.
  EXPECT_TRUE(paths.get_valid_moves(*knight).empty());
  EXPECT_TRUE(paths.get_valid_xcom_moves(*knight).empty());
  // Force sets the finished state aside and gives the full 3 again: three plain steps reach (2,
  // 1), and the forest at (1, 0) costs all 3.
  EXPECT_EQ(paths.get_valid_moves(*knight, {.force = true, .witch_warp = false}),
            (std::set<Point>{{0, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 0}}));
}

TEST_F(PathSystemTest, EnemiesInSightBlockTheFloodAlliesDoNot) {
  make_level({".....", "....."});
  auto unit = walker({0, 0}, 4, 4);
  add_unit("friend", "other", Point{1, 0});
  add_unit("foe", "enemy", Point{0, 1});
  // A copy made before the skill is given, so the later call is a new search and does not alter
  // these results.
  const std::set<Point> moves = paths.get_valid_moves(*unit);
  EXPECT_TRUE(moves.contains({1, 0})) << "occupied tiles stay in the set";
  EXPECT_FALSE(moves.contains({0, 1}));
  EXPECT_TRUE(moves.contains({1, 1})) << "reached around the enemy through the ally";
  // The skill lifts the block, and the enemy's own tile joins the set as other occupied tiles do.
  give_skill<PassThroughFlag>(*unit);
  EXPECT_TRUE(paths.get_valid_moves(*unit).contains({0, 1}));
}

TEST_F(PathSystemTest, PathsRunFromTheGoalBackToTheUnit) {
  make_level({"....#.", "....#.", "######"});
  auto unit = walker({0, 0}, 5, 5);
  EXPECT_EQ(paths.get_path(*unit, {0, 0}), (Path{{0, 0}}));
  const Path path = paths.get_path(*unit, {3, 1});
  // The path counts both ends: 4 steps, 5 tiles. The use limits below count the cost, so 4 is just
  // enough.
  ASSERT_EQ(path.size(), 5u);
  EXPECT_EQ(path.front(), (Point{3, 1}));
  EXPECT_EQ(path.back(), (Point{0, 0}));
  EXPECT_TRUE(paths.get_path(*unit, {5, 0}).empty()) << "walled off";
  EXPECT_TRUE(paths.get_path(*unit, {0, 1}, {.use_limit = -1}).empty()) << "a limit below 0";
  EXPECT_TRUE(paths.get_path(*unit, {3, 1}, {.use_limit = 3}).empty()) << "the goal is 4 away";
  EXPECT_EQ(paths.get_path(*unit, {3, 1}, {.use_limit = 4}).size(), 5u);
  // Done last, since every check above needs the unit on the map.
  unit->position.reset();
  EXPECT_TRUE(paths.get_path(*unit, {1, 0}).empty()) << "a unit off the map has no path";
}

TEST_F(PathSystemTest, OfTwoEqualRoutesTheOneNearerTheStraightLineWins) {
  make_level({"...", "..."});
  AStar search({0, 0}, Point{2, 1}, board().get_movement_grid("Infantry"));
  // All routes here cost 3. (1, 0) and (1, 1) lie closer to the line from (0, 0) to (2, 1) than
  // (2, 0) or (0, 1), which are twice as far off it, so the route through both wins.
  EXPECT_EQ(search.process([](Point) { return true; }), (Path{{2, 1}, {1, 1}, {1, 0}, {0, 0}}));
}

TEST_F(PathSystemTest, AdjacentIsGoodEnoughStopsBesideAnOccupiedGoal) {
  make_level({".....", "....."});
  const Point goal{4, 0};
  AStar search({0, 0}, goal, board().get_movement_grid("Infantry"));
  // Stands in for a unit on the goal: that tile may never be entered.
  const auto not_the_goal = [&](Point p) { return p != goal; };
  EXPECT_TRUE(search.process(not_the_goal).empty());
  // Clears what the failed search left behind before the same object searches again.
  search.reset();
  // The path ends on (3, 0), beside the goal, and leaves the goal itself out. The other neighbour,
  // (4, 1), is 5 steps away against 3.
  EXPECT_EQ(search.process(not_the_goal, true), (Path{{3, 0}, {2, 0}, {1, 0}, {0, 0}}));
  search.set_goal_pos(std::nullopt);
  EXPECT_TRUE(search.process(not_the_goal).empty()) << "no goal, no path";
}

TEST_F(PathSystemTest, AnyAnglePathsSkipTilesInSightAndBendAroundWalls) {
  make_level({"....", "....", "...."});
  ThetaStar open({0, 0}, Point{3, 1}, board().get_movement_grid("Infantry"));
  // Nothing blocks the view, so the path is just its two ends; the tiles crossed on the way are
  // not listed.
  EXPECT_EQ(open.process([](Point) { return true; }), (Path{{3, 1}, {0, 0}}));

  make_level({"....", ".##.", "...."});
  auto grid = board().get_movement_grid("Infantry");
  ThetaStar around({0, 1}, Point{3, 1}, grid);
  const Path path = around.process([](Point) { return true; });
  // The straight line along row 1 runs into the walls at (1, 1) and (2, 1), so at least one bend
  // must stand between the ends.
  ASSERT_GE(path.size(), 3u);
  EXPECT_EQ(path.front(), (Point{3, 1}));
  EXPECT_EQ(path.back(), (Point{0, 1}));
  // Takes the points in pairs, and i + 1 keeps the last pair inside the path. The lambda names the
  // tiles that block a line.
  for (std::size_t i = 0; i + 1 < path.size(); ++i)
    EXPECT_TRUE(get_line(path[i], path[i + 1], [&](Point p) { return !grid.get(p).reachable; }))
        << "every leg is a clear line";

  auto unit = walker({0, 1}, 5, 5);
  // Only the goal end is checked: where the path bends is left to the search.
  EXPECT_EQ(paths.get_path(*unit, {3, 1}, {.free_movement = true}).front(), (Point{3, 1}));
}

TEST_F(PathSystemTest, CheckPathWantsOrthogonalStepsFromTheUnitWithinItsBudget) {
  make_level({".F...", "....."});
  // Movement 5 with 3 left: the budget for these paths is the 3.
  auto unit = walker({0, 0}, 5, 3);
  struct Case {
    std::string name;
    Path path;
    bool ok;
  };
  // The unit's own tile is not charged, so the forest case costs 2 + 1 = 3 and passes, while one
  // plain step more makes 4 and fails. The last two cases are refused for their steps: (1, 0) to
  // (2, 1) is diagonal, and (2, 1) does not touch the unit at (0, 0).
  const std::vector<Case> cases = {
      {"two plains steps", {{1, 1}, {0, 1}, {0, 0}}, true},
      {"just the own tile", {{0, 0}}, true},
      {"through the forest", {{2, 0}, {1, 0}, {0, 0}}, true},
      {"one step too far", {{3, 0}, {2, 0}, {1, 0}, {0, 0}}, false},
      {"a diagonal step", {{2, 1}, {1, 0}, {0, 0}}, false},
      {"a first step not beside the unit", {{3, 1}, {2, 1}, {0, 0}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(paths.check_path(*unit, c.path), c.ok) << c.name;
}

TEST_F(PathSystemTest, TravelStopsShortOfOtherUnits) {
  make_level({"....."});
  auto unit = walker({0, 0}, 5, 5);
  // Made once, before the blockers are added, and still they stop the travel: who stands on a tile
  // is not read from this grid.
  Grid<Node> grid = board().get_movement_grid("Infantry");
  const Path path = {{4, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 0}};
  // An empty path leaves the unit where it is.
  EXPECT_EQ(paths.travel_algorithm({}, 3, *unit, grid), (Point{0, 0}));
  EXPECT_EQ(paths.travel_algorithm(path, 2, *unit, grid), (Point{2, 0}));
  // Movement left over at the end of the path is simply not used.
  EXPECT_EQ(paths.travel_algorithm(path, 9, *unit, grid), (Point{4, 0}));
  add_unit("blocker", "player", Point{2, 0});
  // Two steps would end on the blocker, so the unit stops one tile earlier, on the last free tile
  // it can pay for.
  EXPECT_EQ(paths.travel_algorithm(path, 2, *unit, grid), (Point{1, 0}));
  add_unit("second", "enemy", Point{1, 0});
  EXPECT_EQ(paths.travel_algorithm(path, 2, *unit, grid), (Point{0, 0})) << "every affordable tile is taken";
}

}  // namespace
}  // namespace qv::test
