#pragma once
// PathSystem: where a unit can go and how it gets there, on the board's
// movement grid of the unit's movement group, with the unit's rules:
// movement left, passing through units, teleport tiles, extra movement, and
// the AI's walk as far as it can along a long path. The game's
// `path_system`, rebuilt with the per-level controllers; it reads the
// game's board. Its searches share one workspace, which grows to the map's
// size with the first search and is reused by every later one.

#include <optional>
#include <set>
#include <vector>

#include "engine/pathfinding/node.h"
#include "engine/pathfinding/search_queue.h"
#include "utilities/grid.h"
#include "utilities/types.h"

namespace qv {

class UnitObject;

class PathSystem {
 public:
  struct MoveOptions {
    bool force = false;      // count a finished unit, with its full movement
    bool witch_warp = true;  // add the `witch_warp` tiles
  };
  struct PathOptions {
    bool ally_block = false;          // allies block too
    std::optional<int> use_limit;     // the A* cost limit
    bool free_movement = false;       // any tile, any angle (free roam)
  };

  // The tiles the unit can reach with its movement left (full movement with
  // `force`), its own tile and teleport tiles included; occupied tiles
  // stay, the caller decides where it may stop. None for a finished unit
  // unless forced.
  std::set<Point> get_valid_moves(UnitObject& unit, MoveOptions options) const;
  std::set<Point> get_valid_moves(UnitObject& unit) const { return get_valid_moves(unit, MoveOptions{}); }
  // The reach with full movement plus extra movement, without the own tile
  // or teleport tiles; none for a finished unit.
  std::set<Point> get_valid_xcom_moves(UnitObject& unit) const;
  // Goal first, the unit's tile last; empty when there is none or the unit
  // is not on the map.
  std::vector<Point> get_path(UnitObject& unit, Point position, PathOptions options) const;
  std::vector<Point> get_path(UnitObject& unit, Point position) const { return get_path(unit, position, PathOptions{}); }
  // Whether the unit can walk the path (goal first, its tile last): each
  // step orthogonal and inside the bounds, the first beside the unit, the
  // costs within its movement left (plus extra movement unless it traded).
  bool check_path(UnitObject& unit, const std::vector<Point>& path) const;
  // How far along the path (goal first) the unit gets with `moves`, never
  // stopping on another unit; its own tile when it gets nowhere.
  Point travel_algorithm(const std::vector<Point>& path, int moves, const UnitObject& unit,
                         const Grid<Node>& grid) const;

 private:
  std::set<Point> reach(UnitObject& unit, int budget) const;

  mutable search::Workspace workspace_;
};

}  // namespace qv
