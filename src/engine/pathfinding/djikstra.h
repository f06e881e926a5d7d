#pragma once
// Djikstra (spelled so): the bounded uniform-cost flood that finds every
// tile a unit can reach with a movement budget. Entering a tile costs its
// node's cost; the start's cost is never paid. A search sets a node's g and
// parent when it first reaches it (the start is reset), so nodes it never
// reaches keep what an earlier search left there.

#include <vector>

#include "engine/pathfinding/search_queue.h"

namespace qv {

class Djikstra {
 public:
  // With search storage of its own.
  Djikstra(Point start_pos, BoundedGrid<Node> grid);
  // With the caller's storage, reused from search to search.
  Djikstra(Point start_pos, BoundedGrid<Node> grid, search::Workspace& workspace);

  // The tiles whose cheapest cost from the start is at most
  // `movement_left`, the start included, each once, in the order they were
  // closed. `can_move_through(Point)` tells whether the mover may enter a
  // tile; the start is never asked. The list lives in the workspace until
  // its next search.
  template <typename CanMoveThrough>
  const std::vector<Point>& process(CanMoveThrough&& can_move_through, int movement_left);

 private:
  Point start_pos_;
  BoundedGrid<Node> grid_;
  search::WorkspaceRef workspace_;
};

template <typename CanMoveThrough>
const std::vector<Point>& Djikstra::process(CanMoveThrough&& can_move_through, int movement_left) {
  search::Workspace& workspace = *workspace_;
  std::vector<Point>& reached = workspace.reached;
  reached.clear();
  search::Marks marks(workspace, grid_);
  search::Queue<int> queue(workspace, grid_.cells().size());
  Node& start = grid_.get(start_pos_);
  start.reset();
  queue.push(start.g, start);
  marks.wait(start);
  const int height = grid_.height();
  Node* const cells = grid_.cells().data();
  const auto index_of = [height](Point pos) {
    return static_cast<std::size_t>(pos.x) * static_cast<std::size_t>(height) + static_cast<std::size_t>(pos.y);
  };
  while (!queue.empty()) {
    const search::Entry<int> entry = queue.top();
    queue.pop();
    if (entry.key > movement_left) break;
    // The node's place gives its tile, so a popped node is not read: on a
    // large map it has long left the cache.
    Node& node = *entry.node;
    const std::size_t here = static_cast<std::size_t>(entry.node - cells);
    if (marks.closed_at(here)) continue;  // a stale entry
    marks.close_at(here);
    const Point at{static_cast<int>(here / static_cast<std::size_t>(height)),
                   static_cast<int>(here % static_cast<std::size_t>(height))};
    reached.push_back(at);
    for (const Point step : search::neighbour_steps) {
      const Point pos{at.x + step.x, at.y + step.y};
      if (!grid_.check_bounds(pos) || !grid_.in_size(pos)) continue;
      const std::size_t index = index_of(pos);
      if (marks.closed_at(index)) continue;
      Node& next = cells[index];
      if (!next.reachable || !can_move_through(pos)) continue;
      const int g = entry.key + next.cost;
      if (marks.waiting_at(index) && next.g <= g) continue;
      next.g = g;
      next.parent = &node;
      marks.wait_at(index);
      queue.push(g, next);
    }
  }
  return reached;
}

}  // namespace qv
