#pragma once
// Djikstra (spelled so): the bounded uniform-cost flood that finds every
// tile a unit can reach with a movement budget. Entering a tile costs its
// node's cost; the start's cost is never paid. A search sets a node's g and
// parent when it first reaches it (the start is reset), so nodes it never
// reaches keep what an earlier search left there.
//
// flood_costs runs the same flood over a movement group's CostGrid, the
// compact costs the board keeps beside its nodes: it answers the same
// tiles in the same order and writes no node. The path system uses it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/pathfinding/cost_grid.h"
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

// The flood of Djikstra::process over compact costs, inside `bounds`. A
// start off the map reaches nothing.
template <typename CanMoveThrough>
const std::vector<Point>& flood_costs(const CostGrid& costs, const Bounds& bounds, Point start, int movement_left,
                                      CanMoveThrough&& can_move_through, search::Workspace& workspace);

namespace search {

// The tiles a flood walks: a Node grid, whose nodes learn their g and
// parent as the flood reaches them.
class NodeTiles {
 public:
  explicit NodeTiles(Grid<Node>& grid) : cells_(grid.cells().data()) {}
  int cost_at(std::size_t index) const { return cells_[index].cost; }
  bool wall_at(std::size_t index) const { return !cells_[index].reachable; }
  void start(std::size_t index) { cells_[index].reset(); }
  void reached(std::size_t index, std::size_t from, int g) {
    cells_[index].g = g;
    cells_[index].parent = &cells_[from];
  }

 private:
  Node* cells_;
};

// The tiles a flood walks: compact costs, nothing written back.
class CostTiles {
 public:
  explicit CostTiles(const CostGrid& costs) : costs_(costs) {}
  int cost_at(std::size_t index) const { return costs_.cost_at(index); }
  bool wall_at(std::size_t index) const { return costs_.wall_at(index); }
  void start(std::size_t) {}
  void reached(std::size_t, std::size_t, int) {}

 private:
  const CostGrid& costs_;
};

// The flood over a width x height grid of tiles, entering only tiles inside
// `bounds`; the start lies on the grid.
template <typename Tiles, typename CanMoveThrough>
const std::vector<Point>& flood(Workspace& workspace, Tiles tiles, int width, int height, const Bounds& bounds,
                                Point start, int movement_left, CanMoveThrough&& can_move_through) {
  std::vector<Point>& reached = workspace.reached;
  reached.clear();
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const std::size_t column = static_cast<std::size_t>(height);
  TileMarks marks(workspace, size);
  Heap<TileEntry> queue(workspace.tile_entries, size);
  // The tiles a step may enter: the bounds cut to the grid.
  const int left = std::max(bounds.left, 0), right = std::min(bounds.right, width - 1);
  const int top = std::max(bounds.top, 0), bottom = std::min(bounds.bottom, height - 1);
  const std::size_t first = static_cast<std::size_t>(start.x) * column + static_cast<std::size_t>(start.y);
  tiles.start(first);
  marks.wait(marks.slot(first), 0);
  queue.push(TileEntry(0, first));
  while (!queue.empty()) {
    const TileEntry entry = queue.top();
    queue.pop();
    const int key = entry.key();
    if (key > movement_left) break;
    const std::size_t here = entry.index();
    if (marks.closed(here)) continue;  // a stale entry
    marks.close(here);
    // A 32-bit division: a 64-bit one is several times slower.
    const auto index = static_cast<std::uint32_t>(here), rows = static_cast<std::uint32_t>(height);
    const Point at{static_cast<int>(index / rows), static_cast<int>(index % rows)};
    reached.push_back(at);
    const auto step = [&](Point pos, std::size_t index) {
      if (pos.x < left || pos.x > right || pos.y < top || pos.y > bottom || marks.closed(index)) return;
      if (tiles.wall_at(index) || !can_move_through(pos)) return;
      const int g = key + tiles.cost_at(index);
      TileSlot& slot = marks.slot(index);
      if (marks.waiting_within(slot, g)) return;
      marks.wait(slot, g);
      tiles.reached(index, here, g);
      queue.push(TileEntry(g, index));
    };
    // The order of neighbour_steps: down, right, left, up.
    step({at.x, at.y + 1}, here + 1);
    step({at.x + 1, at.y}, here + column);
    step({at.x - 1, at.y}, here - column);
    step({at.x, at.y - 1}, here - 1);
  }
  return reached;
}

}  // namespace search

template <typename CanMoveThrough>
const std::vector<Point>& Djikstra::process(CanMoveThrough&& can_move_through, int movement_left) {
  grid_.get(start_pos_);  // refuses a start off the grid
  return search::flood(*workspace_, search::NodeTiles(grid_), grid_.width(), grid_.height(), grid_.bounds(),
                       start_pos_, movement_left, can_move_through);
}

template <typename CanMoveThrough>
const std::vector<Point>& flood_costs(const CostGrid& costs, const Bounds& bounds, Point start, int movement_left,
                                      CanMoveThrough&& can_move_through, search::Workspace& workspace) {
  if (start.x < 0 || start.x >= costs.width() || start.y < 0 || start.y >= costs.height()) {
    workspace.reached.clear();
    return workspace.reached;
  }
  return search::flood(workspace, search::CostTiles(costs), costs.width(), costs.height(), bounds, start,
                       movement_left, can_move_through);
}

}  // namespace qv
