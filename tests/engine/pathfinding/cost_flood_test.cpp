// The movement flood over compact costs, held to a plain relaxation of
// every tile's cheapest cost on random maps, and the board keeping those
// costs in step with its nodes.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <set>
#include <vector>

#include "engine/pathfinding/djikstra.h"
#include "engine/pathfinding/path_system.h"
#include "../board/board_fixture.h"

namespace qv {
namespace {

// Every tile's cheapest cost from the start, relaxed until nothing changes:
// entering a tile pays its cost, walls and refused tiles are never
// entered, steps stay inside the bounds. INT_MAX for a tile not reached.
std::vector<int> cheapest(const CostGrid& costs, const Bounds& bounds, Point start, const std::set<Point>& refused) {
  std::vector<int> best(static_cast<std::size_t>(costs.width()) * costs.height(), INT_MAX);
  best[costs.index(start)] = 0;
  for (bool changed = true; changed;) {
    changed = false;
    for (int x = 0; x < costs.width(); ++x)
      for (int y = 0; y < costs.height(); ++y) {
        const int here = best[costs.index({x, y})];
        if (here == INT_MAX) continue;
        for (const Point step : search::neighbour_steps) {
          const Point next{x + step.x, y + step.y};
          if (!bounds.contains(next) || next.x >= costs.width() || next.y >= costs.height() || next.x < 0 ||
              next.y < 0 || costs.cost(next) >= Node::wall_cost || refused.contains(next))
            continue;
          int& there = best[costs.index(next)];
          if (here + costs.cost(next) < there) {
            there = here + costs.cost(next);
            changed = true;
          }
        }
      }
  }
  return best;
}

TEST(CostFlood, ReachesExactlyTheTilesWithinTheBudgetInOrderOfCost) {
  struct Case {
    int width, height;
    Bounds bounds;
    int budget;
    unsigned seed;
  };
  const Case cases[] = {
      {1, 1, {0, 0, 0, 0}, 0, 1},      {9, 7, {0, 0, 8, 6}, 6, 2},   {9, 7, {2, 1, 6, 5}, 20, 3},
      {16, 16, {0, 0, 15, 15}, 0, 4},  {16, 5, {0, 0, 15, 4}, 12, 5}, {5, 16, {1, 0, 3, 15}, 40, 6},
      {33, 31, {0, 0, 32, 30}, 25, 7}, {12, 12, {-3, -3, 20, 20}, 9, 8},
  };
  search::Workspace shared;  // every case reuses it, as the path system does
  for (const Case& c : cases) {
    std::mt19937 random(c.seed);
    CostGrid costs(c.width, c.height, 1);
    std::set<Point> refused;
    for (int x = 0; x < c.width; ++x)
      for (int y = 0; y < c.height; ++y) {
        const int roll = static_cast<int>(random() % 12);
        // Mostly plain steps, some free ones, dearer ones, walls and tiles
        // the mover may not enter.
        costs.set({x, y}, roll < 6 ? 1 : roll < 7 ? 0 : roll < 9 ? roll - 5 : roll < 10 ? Node::wall_cost + 5 : 1);
        if (roll == 11) refused.insert({x, y});
      }
    const Point start{std::clamp(c.width / 2, c.bounds.left, c.bounds.right),
                      std::clamp(c.height / 2, c.bounds.top, c.bounds.bottom)};
    refused.erase(start);
    const std::vector<int> best = cheapest(costs, c.bounds, start, refused);
    std::set<Point> expected;
    for (int x = 0; x < c.width; ++x)
      for (int y = 0; y < c.height; ++y)
        if (best[costs.index({x, y})] <= c.budget) expected.insert({x, y});

    const std::vector<Point>& reached =
        flood_costs(costs, c.bounds, start, c.budget, [&](Point p) { return !refused.contains(p); }, shared);
    EXPECT_EQ(std::set<Point>(reached.begin(), reached.end()), expected) << "seed " << c.seed;
    EXPECT_EQ(reached.size(), expected.size()) << "each tile once, seed " << c.seed;
    ASSERT_FALSE(reached.empty());
    EXPECT_EQ(reached.front(), start);
    for (std::size_t i = 1; i < reached.size(); ++i)
      EXPECT_LE(best[costs.index(reached[i - 1])], best[costs.index(reached[i])])
          << "closed in order of cost, seed " << c.seed << " tile " << i;
  }
  EXPECT_TRUE(flood_costs(CostGrid(3, 3, 1), {0, 0, 2, 2}, {5, 1}, 9, [](Point) { return true; }, shared).empty())
      << "a start off the map reaches nothing";
}

TEST(CostFlood, CostsAtAndAboveAWallAreWallsAndKeepTheirValueBelow) {
  CostGrid costs(2, 2, 1);
  const int cases[][2] = {{0, 0}, {98, 98}, {Node::wall_cost, Node::wall_cost}, {1000, Node::wall_cost},
                          {-5, -5}, {-100000, -32768}};
  for (const auto& [given, kept] : cases) {
    costs.set({1, 1}, given);
    EXPECT_EQ(costs.cost({1, 1}), kept) << given;
    EXPECT_EQ(costs.wall_at(costs.index({1, 1})), given >= Node::wall_cost) << given;
  }
}

}  // namespace

namespace test {
namespace {

// The costs the board keeps for each group equal its nodes' costs (a wall
// kept as a wall) wherever the terrain came from.
void expect_costs_match_nodes(GameBoard& board, const std::vector<std::string>& groups) {
  for (const std::string& group : groups) {
    const CostGrid& costs = board.get_cost_grid(group);
    const BoundedGrid<Node> nodes = board.get_movement_grid(group);
    ASSERT_EQ(costs.width(), board.width());
    ASSERT_EQ(costs.height(), board.height());
    for (int x = 0; x < board.width(); ++x)
      for (int y = 0; y < board.height(); ++y)
        EXPECT_EQ(costs.cost({x, y}), std::min(nodes.get({x, y}).cost, Node::wall_cost))
            << group << " at " << x << "," << y;
  }
}

TEST_F(BoardTest, CostGridsFollowTerrainChangesAndFeedTheReach) {
  make_level({".F.M", "V#..", "...."});
  const std::vector<std::string> groups = db().mcost.get_unit_types();
  expect_costs_match_nodes(board(), groups);
  expect_costs_match_nodes(board(), {"Hovering"});  // a group the table lacks

  auto unit = add_unit("walker", "player", Point{0, 2}, 2);
  PathSystem paths;
  EXPECT_TRUE(paths.get_valid_moves(*unit).contains({2, 2}));
  EXPECT_FALSE(paths.get_valid_moves(*unit).contains({0, 0})) << "behind the river";

  // A river laid on one tile: only that tile's costs change.
  TerrainGrid& terrain = g.tilemap()->layers.front()->terrain;
  terrain[{1, 2}] = "River";
  board().reset_pos(*g.tilemap(), {1, 2});
  expect_costs_match_nodes(board(), groups);
  EXPECT_FALSE(paths.get_valid_moves(*unit).contains({2, 2})) << "the river costs the walker 5";

  // The whole map built again after a layer change.
  terrain[{1, 2}] = "Plains";
  terrain[{0, 1}] = "Plains";
  board().reset_tile_grids(*g.tilemap());
  expect_costs_match_nodes(board(), groups);
  EXPECT_TRUE(paths.get_valid_moves(*unit).contains({2, 2}));
  EXPECT_TRUE(paths.get_valid_moves(*unit).contains({0, 0}));
}

}  // namespace
}  // namespace test
}  // namespace qv
