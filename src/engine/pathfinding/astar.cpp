/*
 * Holds the parts of the A* search that do not depend on the passability test: goal set-up and the
 * heuristic.
 */
#include "engine/pathfinding/astar.h"

namespace qv {

AStar::AStar(Point start_pos, std::optional<Point> goal_pos, BoundedGrid<Node> grid)
    : start_pos_(start_pos), grid_(std::move(grid)) {
  set_goal_pos(goal_pos);
}

AStar::AStar(Point start_pos, std::optional<Point> goal_pos, BoundedGrid<Node> grid, search::Workspace& workspace)
    : start_pos_(start_pos), grid_(std::move(grid)), workspace_(workspace) {
  set_goal_pos(goal_pos);
}

void AStar::set_goal_pos(std::optional<Point> goal_pos) {
  goal_ = goal_pos;
  adj_end_.clear();
  if (!goal_) return;
  for (const Point step : search::neighbour_steps) {
    const Point pos{goal_->x + step.x, goal_->y + step.y};
    if (grid_.check_bounds(pos) && grid_.in_size(pos)) adj_end_.push_back(pos);
  }
}

void AStar::reset() { search::reset_nodes(grid_); }

// Needs a goal. With start (0, 0) and goal (4, 2), nodes (1, 1) and (2, 0) are both 4 tiles away
// but score 4.002 and 4.004, so the one nearer the straight line is tried first.
double AStar::heuristic(const Node& node) const {
  const int dx1 = node.x - goal_->x;
  const int dy1 = node.y - goal_->y;
  const int dx2 = start_pos_.x - goal_->x;
  const int dy2 = start_pos_.y - goal_->y;
  return std::abs(dx1) + std::abs(dy1) + 0.001 * std::abs(dx1 * dy2 - dx2 * dy1);
}

}  // namespace qv
