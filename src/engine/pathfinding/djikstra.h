#pragma once
// Djikstra (spelled so): the bounded uniform-cost flood that finds every
// tile a unit can reach with a movement budget. Entering a tile costs its
// node's cost; the start's cost is never paid. Making the search resets
// every node of the grid it works on.

#include <vector>

#include "engine/pathfinding/search_queue.h"

namespace qv {

class Djikstra {
 public:
  Djikstra(Point start_pos, BoundedGrid<Node> grid);

  // The tiles whose cheapest cost from the start is at most
  // `movement_left`, the start included, each once, in the order they were
  // closed. `can_move_through(Point)` tells whether the mover may enter a
  // tile; the start is never asked.
  template <typename CanMoveThrough>
  std::vector<Point> process(CanMoveThrough&& can_move_through, int movement_left);

 private:
  Point start_pos_;
  BoundedGrid<Node> grid_;
};

template <typename CanMoveThrough>
std::vector<Point> Djikstra::process(CanMoveThrough&& can_move_through, int movement_left) {
  std::vector<Point> reached;
  reached.reserve(grid_.cells().size());
  search::Marks marks(grid_);
  search::Queue<int> queue(grid_.cells().size());
  Node& start = grid_.get(start_pos_);
  queue.push(start.g, start);
  marks.wait(start);
  while (!queue.empty()) {
    const search::Entry<int> entry = queue.top();
    queue.pop();
    if (entry.key > movement_left) break;
    Node& node = *entry.node;
    if (marks.closed(node)) continue;  // a stale entry
    marks.close(node);
    reached.push_back(node.pos());
    for (const Point step : search::neighbour_steps) {
      const Point pos{node.x + step.x, node.y + step.y};
      if (!grid_.check_bounds(pos) || !grid_.in_size(pos)) continue;
      Node& next = search::node_at(grid_, pos);
      if (!next.reachable || marks.closed(next) || !can_move_through(pos)) continue;
      const int g = node.g + next.cost;
      if (marks.waiting(next) && next.g <= g) continue;
      next.g = g;
      next.parent = &node;
      marks.wait(next);
      queue.push(g, next);
    }
  }
  return reached;
}

}  // namespace qv
