// Searches that share one workspace (as the path system's do) answer as
// searches on fresh storage and fresh nodes would, whatever earlier
// searches left in the nodes, the marks and the queue.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/pathfinding/astar.h"
#include "engine/pathfinding/djikstra.h"

namespace qv {
namespace {

// Rows of digits (a tile's entry cost) and '#' (a wall).
Grid<Node> grid_of(const std::vector<std::string>& rows) {
  const int width = static_cast<int>(rows.front().size()), height = static_cast<int>(rows.size());
  Grid<Node> nodes(width, height);
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y) {
      const char c = rows[y][x];
      nodes.append(Node(x, y, c == '#' ? Node::wall_cost : c - '0'));
    }
  return nodes;
}

BoundedGrid<Node> whole(Grid<Node>& nodes) {
  return nodes.apply_bounds({0, 0, nodes.width() - 1, nodes.height() - 1});
}

const std::vector<std::string> kSmall{
    "1112111", "1#1#311", "11111#1", "3###111", "1111121",
};
const std::vector<std::string> kLarge{
    "111111111111", "1#########11", "1111211111#1", "1#1#1#1#1##1", "111111113111", "11#1111##111", "111111111111",
};

TEST(SearchWorkspace, SearchesSharingStorageAnswerAsFreshOnes) {
  struct Search {
    const std::vector<std::string>* map;
    Point start;
    std::optional<Point> goal;  // a path search; else a flood
    int budget;
  };
  const Search searches[] = {
      {&kSmall, {0, 0}, std::nullopt, 5}, {&kSmall, {6, 4}, std::nullopt, 3}, {&kSmall, {0, 0}, Point{6, 0}, 0},
      {&kLarge, {0, 0}, std::nullopt, 30}, {&kLarge, {11, 6}, Point{0, 0}, 0}, {&kSmall, {3, 2}, std::nullopt, 9},
      {&kLarge, {5, 4}, std::nullopt, 4},  {&kSmall, {6, 4}, Point{0, 4}, 0},   {&kSmall, {0, 0}, std::nullopt, 5},
  };
  search::Workspace shared;
  Grid<Node> small = grid_of(kSmall), large = grid_of(kLarge);
  const auto moving = [](Point) { return true; };
  for (std::size_t i = 0; i < std::size(searches); ++i) {
    const Search& s = searches[i];
    Grid<Node>& kept = s.map == &kSmall ? small : large;
    Grid<Node> fresh = grid_of(*s.map);
    if (s.goal) {
      AStar reused(s.start, s.goal, whole(kept), shared);
      AStar alone(s.start, s.goal, whole(fresh));
      EXPECT_EQ(reused.process(moving), alone.process(moving)) << "search " << i;
    } else {
      Djikstra reused(s.start, whole(kept), shared);
      Djikstra alone(s.start, whole(fresh));
      EXPECT_EQ(reused.process(moving, s.budget), alone.process(moving, s.budget)) << "search " << i;
    }
  }
}

}  // namespace
}  // namespace qv
