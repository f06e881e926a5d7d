#pragma once
// The tiles a behaviour aims at, for the battle AI and the roam AI alike:
// its target kind turned into tiles, narrowed by the behaviour's unit
// filter and, with the `ai_fog_of_war` constant, by what the unit's team
// sees. Also the unit's reach distances behind the view-range codes.
//
// Tiles of units come in registry order (two units sharing a tile give it
// twice); tiles of regions and terrain come ordered by x, then y.

#include <optional>
#include <set>
#include <span>
#include <vector>

#include "utilities/types.h"

namespace qv {

class GameState;
class UnitObject;
struct AIBehaviour;

// The behaviour's target tiles for the unit.
std::vector<Point> get_targets(GameState& game, UnitObject& unit, const AIBehaviour& behaviour);
// The tiles on which at least one unit passes the behaviour's unit filter
// (exclusive-or `invert_targeting`); a tile without units never passes. No
// filter: the tiles unchanged.
std::vector<Point> handle_unit_spec(GameState& game, const std::vector<Point>& tiles, const AIBehaviour& behaviour);

// Of the candidates, the one farthest (Manhattan) from the average tile of
// the units on the map the unit counts as enemies, of those the nearest to
// `anchor`, of those the first. Nothing without candidates or enemies.
// `each_tile_once`: enemies sharing a tile count once.
std::optional<Point> farthest_from_enemies(GameState& game, UnitObject& unit, std::span<const Point> candidates,
                                          Point anchor, bool each_tile_once);

// The distances behind the view ranges -1, -2 and -3: the unit's largest
// item range, plus its movement, plus its movement again.
struct ReachDistances {
  int zero_move = 0;
  int single_move = 0;
  int double_move = 0;
};
ReachDistances reach_distances(UnitObject& unit);

// Whether a target `distance` tiles away lies within the view range: -4 the
// whole map, -3, -2 and -1 below the double, single and zero move, 0 or
// more below the range itself.
bool in_view(int distance, int view_range, const ReachDistances& reach);

// The candidate farthest along the way away from the targets: the average
// over the targets of (own - target) / distance (a target on `own` counts
// but points nowhere), dotted with (candidate - own); the first of the
// best in set order. Nothing without targets or candidates.
std::optional<Point> flee_tile(Point own, const std::vector<Point>& targets, const std::set<Point>& candidates);

}  // namespace qv
