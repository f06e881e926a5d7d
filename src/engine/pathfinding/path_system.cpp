/*
 * Answers where a unit can go and by which route. Reachable tiles come from a flood over the
 * movement group's compact costs, routes from A* or its any-angle variant over the group's nodes,
 * and all of these searches share one workspace. Routes run backwards, destination first and the
 * unit's own tile last, and check_path() and travel_algorithm() read them in that order.
 */
#include "engine/pathfinding/path_system.h"

#include <cstdlib>

#include "engine/board/game_board.h"
#include "engine/board/movement_rules.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/pathfinding/astar.h"
#include "engine/pathfinding/djikstra.h"

namespace qv {
namespace {

bool orthogonally_adjacent(Point a, Point b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1; }

}  // namespace

// The caller must have checked that the board and the unit's position exist. Passing through units
// does not open walls, which the flood refuses before it asks the callback.
std::set<Point> PathSystem::reach(UnitObject& unit, int budget) const {
  GameBoard& board = *game().board;
  const CostGrid& costs = board.get_cost_grid(movement_funcs::get_movement_group(unit));
  const std::vector<Point>& tiles =
      skill_system::pass_through(unit)
          ? flood_costs(costs, board.bounds(), *unit.position, budget, [](Point) { return true; }, workspace_)
          : flood_costs(
                costs, board.bounds(), *unit.position, budget,
                [&](Point pos) { return board.can_move_through(unit.team, pos); }, workspace_);
  // Copied out because the list lives in the shared workspace and the next search overwrites it.
  return {tiles.begin(), tiles.end()};
}

std::set<Point> PathSystem::get_valid_moves(UnitObject& unit, MoveOptions options) const {
  if ((unit.finished() && !options.force) || !unit.position || !game().board) return {};
  std::set<Point> moves = reach(unit, options.force ? unit.get_movement() : unit.movement_left());
  // A negative budget stops the flood before it closes even the start, so the unit's own tile is
  // added here.
  moves.insert(*unit.position);
  if (options.witch_warp)
    if (const auto warp = skill_system::witch_warp(unit)) moves.insert(warp->begin(), warp->end());
  return moves;
}

// Counts from the full movement rather than what is left of it, and does not add the unit's own
// tile separately.
std::set<Point> PathSystem::get_valid_xcom_moves(UnitObject& unit) const {
  if (unit.finished() || !unit.position || !game().board) return {};
  return reach(unit, unit.get_movement() + unit.get_xcom_movement());
}

std::vector<Point> PathSystem::get_path(UnitObject& unit, Point position, PathOptions options) const {
  if (!unit.position || !game().board) return {};
  GameBoard& board = *game().board;
  BoundedGrid<Node> grid = board.get_movement_grid(movement_funcs::get_movement_group(unit));
  // Lifts only the team test; the search itself still refuses unreachable nodes.
  const bool anywhere = options.free_movement || skill_system::pass_through(unit);
  const auto can_move_through = [&](Point pos) {
    if (anywhere) return true;
    return options.ally_block ? board.can_move_through_ally_block(unit.team, pos)
                              : board.can_move_through(unit.team, pos);
  };
  // The any-angle route may leave out tiles between its turns, so neighbouring entries need not be
  // adjacent.
  if (options.free_movement) {
    ThetaStar search(*unit.position, position, std::move(grid), workspace_);
    return search.process(can_move_through, false, options.use_limit);
  }
  AStar search(*unit.position, position, std::move(grid), workspace_);
  return search.process(can_move_through, false, options.use_limit);
}

bool PathSystem::check_path(UnitObject& unit, const std::vector<Point>& path) const {
  const GameBoard* board = game().board.get();
  if (!board || path.empty()) return false;
  int budget = unit.movement_left();
  // The extra movement counts only while the unit has not traded.
  if (!unit.has_traded()) budget += unit.get_xcom_movement();
  // The element before the unit's tile is the first step; it must lie
  // beside the tile the unit stands on.
  const Point own = unit.position.value_or(path.back());
  if (path.size() >= 2 && !orthogonally_adjacent(path[path.size() - 2], own)) return false;
  // Stops short of the last entry, since the tile the unit stands on costs nothing. A path of that
  // one tile therefore passes.
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    if (i > 0 && (!orthogonally_adjacent(path[i], path[i - 1]) || !board->check_bounds(path[i]))) return false;
    budget -= movement_funcs::get_mcost(&unit, path[i]);
    if (budget < 0) return false;
  }
  return true;
}

// Finds how far along the path the unit gets with this many moves, then steps back from tiles held
// by others. With path {D, C, B, A}, the unit on A, each cost 1 and 2 moves, it reaches C; if
// another unit stands there it stops on B.
Point PathSystem::travel_algorithm(const std::vector<Point>& path, int moves, const UnitObject& unit,
                                   const Grid<Node>& grid) const {
  if (path.empty()) return unit.position.value_or(Point{});
  const Point own = unit.position.value_or(path.back());
  // path[last] is the unit's tile; walking from it, path[last - k] is the
  // k-th tile reached.
  const std::size_t steps = path.size() - 1;
  std::size_t count = 0;
  for (std::size_t k = 1; k <= steps; ++k) {
    moves -= grid.get(path[steps - k]).cost;
    // The first tile that cannot be paid for ends the walk, even if cheaper ones follow.
    if (moves < 0) break;
    count = k;
  }
  const auto someone_else_there = [&](Point pos) {
    for (const auto& other : game().units())
      if (other->position == pos && other->nid != unit.nid) return true;
    return false;
  };
  while (count > 0 && someone_else_there(path[steps - count])) --count;
  // Zero steps means nothing was affordable or every affordable tile was taken, so the unit stays
  // put.
  return count == 0 ? own : path[steps - count];
}

}  // namespace qv
