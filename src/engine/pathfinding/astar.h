#pragma once
// AStar: the path from a start tile to one goal tile, and ThetaStar, its
// any-angle variant for free-roam walking. A search sets a node's fields
// when it first reaches it (the start is reset); reset() resets every node.
//
// The heuristic is the Manhattan distance to the goal plus 0.001 times the
// cross product of (node - goal) and (start - goal), so that of equally
// long routes the one nearer the straight start-goal line wins. The cost
// limit compares g plus the plain Manhattan distance (`true_f`).

#include <cstdlib>
#include <optional>
#include <vector>

#include "engine/board/line_of_sight.h"
#include "engine/pathfinding/search_queue.h"

namespace qv {

class AStar {
 public:
  // With search storage of its own, or the caller's, reused from search
  // to search.
  AStar(Point start_pos, std::optional<Point> goal_pos, BoundedGrid<Node> grid);
  AStar(Point start_pos, std::optional<Point> goal_pos, BoundedGrid<Node> grid, search::Workspace& workspace);
  virtual ~AStar() = default;

  // Also takes the goal's neighbours inside the bounds, for
  // `adj_good_enough`.
  void set_goal_pos(std::optional<Point> goal_pos);
  // Every node reset; each process() starts with an empty queue and no node
  // closed.
  void reset();

  // The tiles from the goal (or, with `adj_good_enough`, the goal's first
  // neighbour closed) back to the start; empty when the goal cannot be
  // reached, when there is no goal, or when a node popped has a `true_f`
  // above `limit`. Tiles costing more than `max_movement_limit` are never
  // entered; `can_move_through(Point)` is asked for every tile entered.
  template <typename CanMoveThrough>
  std::vector<Point> process(CanMoveThrough&& can_move_through, bool adj_good_enough = false,
                             std::optional<int> limit = std::nullopt, int max_movement_limit = 999);

 protected:
  // ThetaStar's parent rule: a neighbour whose line from the node's parent
  // passes (unreachable nodes opaque) is reached straight from there.
  bool any_angle_ = false;

 private:
  double heuristic(const Node& node) const;
  int manhattan_to_goal(const Node& node) const { return std::abs(node.x - goal_->x) + std::abs(node.y - goal_->y); }
  bool line_passes(const Node& from, const Node& to) const {
    return get_line(from.pos(), to.pos(), [this](Point tile) {
      return !grid_.in_size(tile) || !grid_.get(tile).reachable;
    });
  }

  Point start_pos_;
  std::optional<Point> goal_;
  std::vector<Point> adj_end_;
  BoundedGrid<Node> grid_;
  search::WorkspaceRef workspace_;
};

class ThetaStar final : public AStar {
 public:
  ThetaStar(Point start_pos, std::optional<Point> goal_pos, BoundedGrid<Node> grid)
      : AStar(start_pos, goal_pos, std::move(grid)) {
    any_angle_ = true;
  }
  ThetaStar(Point start_pos, std::optional<Point> goal_pos, BoundedGrid<Node> grid, search::Workspace& workspace)
      : AStar(start_pos, goal_pos, std::move(grid), workspace) {
    any_angle_ = true;
  }
};

template <typename CanMoveThrough>
std::vector<Point> AStar::process(CanMoveThrough&& can_move_through, bool adj_good_enough, std::optional<int> limit,
                                  int max_movement_limit) {
  if (!goal_) return {};
  search::Marks marks(*workspace_, grid_);
  search::Queue<double> queue(*workspace_, grid_.cells().size());
  Node& start = grid_.get(start_pos_);
  start.reset();
  queue.push(0.0, start);
  marks.wait(start);
  while (!queue.empty()) {
    Node& node = *queue.top().node;
    queue.pop();
    if (marks.closed(node)) continue;  // a stale entry
    marks.close(node);
    if (limit && node.true_f > *limit) return {};
    if (node.pos() == *goal_) return search::trace_back(&node);
    if (adj_good_enough)
      for (const Point adj : adj_end_)
        if (node.pos() == adj) return search::trace_back(&node);
    for (const Point step : search::neighbour_steps) {
      const Point pos{node.x + step.x, node.y + step.y};
      if (!grid_.check_bounds(pos) || !grid_.in_size(pos)) continue;
      Node& next = search::node_at(grid_, pos);
      if (!next.reachable || marks.closed(next) || !can_move_through(pos) || next.cost > max_movement_limit) continue;
      Node* parent = &node;
      int g = node.g + next.cost;
      if (any_angle_ && node.parent && line_passes(*node.parent, next)) {
        parent = node.parent;
        g = parent->g + next.cost;
      }
      if (marks.waiting(next) && next.g <= g) continue;
      next.g = g;
      next.h = heuristic(next);
      next.parent = parent;
      next.f = next.g + next.h;
      next.true_f = next.g + manhattan_to_goal(next);
      marks.wait(next);
      queue.push(next.f, next);
    }
  }
  return {};
}

}  // namespace qv
