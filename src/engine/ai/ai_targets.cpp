/*
 * Turns a behaviour's target settings into tiles and picks tiles to retreat to. get_targets()
 * collects tiles by target kind, narrows those of units through handle_unit_spec() and, if the fog
 * constant is on, drops the ones the unit's team cannot see. reach_distances() supplies the limits
 * that in_view() tests a distance against. flee_tile() and farthest_from_enemies() choose among
 * candidate tiles by different measures: a push away from given targets, and the distance from the
 * enemies' mean position. Nothing is stored between calls, and the caller acts on the result.
 */
#include "engine/ai/ai_targets.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "data/database/ai_prefab.h"
#include "data/database/database.h"
#include "engine/board/game_board.h"
#include "engine/component_system/resolve_policy.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/game_state.h"
#include "engine/objects/level_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/conditions.h"
#include "engine/rules/item_funcs.h"
#include "utilities/logging.h"

namespace qv {
namespace {

// Tests one unit against a kind and value pair. An unset optional field, such as a unit without a
// faction, does not match.
bool unit_passes(const UnitObject& unit, const std::string& kind, const Value& value) {
  const auto text = [&]() -> std::string { return value.is_string() ? value.as_string() : std::string(); };
  if (kind == "Tag") return value.is_string() && unit.has_tag(value.as_string());
  if (kind == "Class") return unit.klass && *unit.klass == text();
  if (kind == "Name") return unit.name && *unit.name == text();
  if (kind == "Faction") return unit.faction && *unit.faction == text();
  if (kind == "Party") return unit.party && *unit.party == text();
  if (kind == "ID") return unit.nid == text();
  if (kind == "Team") return unit.team == text();
  return true;  // "All" and any other kind filter nothing
}

// Gives the tiles of living units on the map that satisfy the predicate. Units sharing a tile
// yield it more than once, which is why smart_retreat() filters repeats.
template <typename Wanted>
std::vector<Point> unit_tiles(GameState& game, Wanted&& wanted) {
  std::vector<Point> tiles;
  for (const auto& other : game.units())
    if (other->position && !other->dead && wanted(*other)) tiles.push_back(*other->position);
  return tiles;
}

// The condition receives the unit and the region but no position. One that cannot be evaluated
// counts as false, so its region offers no tiles.
bool region_condition_holds(UnitObject& unit, const RegionObject& region, GameState& game) {
  if (region.condition.empty()) return true;
  ConditionArgs args;
  args.unit1 = game.shared_unit(unit);
  args.local_args = Value::dict({{"region", Value::make_object("RegionObject", Value(region.nid))}});
  try {
    return conditions::evaluate(region.condition, args).truthy();
  } catch (const ScriptError&) {
    QV_WARNING("Region Condition: Could not parse {}", region.condition);
    return false;
  }
}

std::vector<Point> event_tiles(GameState& game, UnitObject& unit, const Value& spec) {
  // A set, so overlapping regions yield a shared tile once.
  std::set<Point> tiles;
  if (!game.level() || !spec.is_string()) return {};
  for (const auto& region : game.level()->regions)
    if (region->region_type == RegionType::EVENT && region->sub_nid == spec.as_string() &&
        region_condition_holds(unit, *region, game))
      for (const Point pos : region->get_all_positions()) tiles.insert(pos);
  return {tiles.begin(), tiles.end()};
}

std::vector<Point> position_tiles(UnitObject& unit, const Value& spec) {
  if (spec.is_string() && spec.as_string() == "Starting") {
    if (unit.starting_position) return {*unit.starting_position};
    return {};
  }
  // A sequence of 3 and 7 gives the single tile (3, 7). The coordinates are not compared with the
  // map's bounds here.
  if (spec.is_sequence() && spec.items().size() == 2 && spec.items()[0].is_int() && spec.items()[1].is_int())
    return {Point{static_cast<int>(spec.items()[0].as_int()), static_cast<int>(spec.items()[1].as_int())}};
  return {};  // neither "Starting" nor a pair of whole numbers: nothing to aim at
}

std::vector<Point> terrain_tiles(GameState& game, const Value& spec) {
  std::vector<Point> tiles;
  const TileMapObject* map = game.tilemap();
  if (!map || !spec.is_string() || !game.board) return tiles;
  for (const Point pos : game.board->get_all_positions_in_bounds())
    if (map->get_terrain(pos) == spec.as_string()) tiles.push_back(pos);
  return tiles;
}

}  // namespace

// Keeps the tiles where at least one unit gives the wanted answer; a tile without units is
// dropped. A spec that is not a sequence starting with a kind and a value filters nothing. It uses
// game.board unchecked, which get_targets() has tested before the call.
std::vector<Point> handle_unit_spec(GameState& game, const std::vector<Point>& tiles, const AIBehaviour& behaviour) {
  const Value& spec = behaviour.target_spec;
  if (!spec.is_sequence() || spec.items().size() < 2 || !spec.items()[0].is_string()) return tiles;
  const std::string& kind = spec.items()[0].as_string();
  const Value& value = spec.items()[1];
  std::vector<Point> kept;
  for (const Point pos : tiles) {
    const auto& units = game.board->get_units(pos);
    const bool passes = std::any_of(units.begin(), units.end(), [&](const UnitObject* unit) {
      // Inversion applies to each unit, not to the tile. If a tile holds one unit that matches and
      // one that does not, it is kept with inversion and without it.
      return unit_passes(*unit, kind, value) != behaviour.invert_targeting;
    });
    if (passes) kept.push_back(pos);
  }
  return kept;
}

// An unknown target kind leaves the list empty, so the behaviour finds nothing to aim at.
std::vector<Point> get_targets(GameState& game, UnitObject& unit, const AIBehaviour& behaviour) {
  const std::string& kind = behaviour.target;
  std::vector<Point> tiles;
  if (kind == "Unit") {
    tiles = unit_tiles(game, [](UnitObject&) { return true; });
  } else if (kind == "Enemy") {
    tiles = unit_tiles(game, [&](UnitObject& other) { return truthy(skill_system::check_enemy(unit, &other)); });
  } else if (kind == "Ally") {
    tiles = unit_tiles(game, [&](UnitObject& other) { return truthy(skill_system::check_ally(unit, &other)); });
  } else if (kind == "Event") {
    tiles = event_tiles(game, unit, behaviour.target_spec);
  } else if (kind == "Position") {
    return position_tiles(unit, behaviour.target_spec);  // never hidden by fog
  } else if (kind == "Terrain") {
    tiles = terrain_tiles(game, behaviour.target_spec);
  }
  // Both filters below look units up on the board, so without one the tiles are returned
  // unfiltered.
  if (!game.board) return tiles;
  if (behaviour.targets_units()) tiles = handle_unit_spec(game, tiles, behaviour);
  if (db().constants.is_on("ai_fog_of_war")) {
    std::erase_if(tiles, [&](Point pos) {
      if (game.board->in_vision(pos, unit.team)) return false;
      const auto& units = game.board->get_units(pos);
      // An unseen tile is still kept if a unit tagged "Tile" stands on it.
      return std::none_of(units.begin(), units.end(), [](const UnitObject* other) { return other->has_tag("Tile"); });
    });
  }
  return tiles;
}

// Averages the enemies' positions and returns the candidate with the greatest Manhattan distance
// from that point. With enemies at (0, 0) and (4, 0) the mean is (2, 0), so (2, 4) at distance 4
// beats (5, 0) at distance 3.
std::optional<Point> farthest_from_enemies(GameState& game, UnitObject& unit, std::span<const Point> candidates,
                                          Point anchor, bool each_tile_once) {
  std::vector<Point> threats;
  for (const auto& other : game.units())
    if (other->position && !other->dead && truthy(skill_system::check_enemy(unit, other.get())))
      threats.push_back(*other->position);
  // Decides whether enemies sharing a tile pull the mean more strongly. For x values 0, 0 and 6
  // the mean is 2, but 3 once repeats are gone. The sort is needed because unique() removes only
  // neighbouring repeats.
  if (each_tile_once) {
    std::sort(threats.begin(), threats.end());
    threats.erase(std::unique(threats.begin(), threats.end()), threats.end());
  }
  // Returning here also keeps the divisions below from dividing by zero.
  if (candidates.empty() || threats.empty()) return std::nullopt;
  double ax = 0.0;
  double ay = 0.0;
  for (const Point pos : threats) {
    ax += pos.x;
    ay += pos.y;
  }
  ax /= static_cast<double>(threats.size());
  ay /= static_cast<double>(threats.size());
  std::optional<Point> best;
  double best_far = 0.0;
  int best_near = 0;
  for (const Point pos : candidates) {
    const double far = std::abs(pos.x - ax) + std::abs(pos.y - ay);
    const int near = std::abs(pos.x - anchor.x) + std::abs(pos.y - anchor.y);
    // On equal distance the candidate nearer the anchor wins; if that ties too, the earlier one
    // stays.
    if (!best || far > best_far || (far == best_far && near < best_near)) {
      best = pos;
      best_far = far;
      best_near = near;
    }
  }
  return best;
}

// Adds one and then two moves to the unit's longest range. A range of 2 and a movement of 5 give
// 2, 7 and 12.
ReachDistances reach_distances(UnitObject& unit) {
  ReachDistances reach;
  reach.zero_move = get_max_range(unit);
  reach.single_move = reach.zero_move + unit.get_movement();
  reach.double_move = reach.single_move + unit.get_movement();
  return reach;
}

// Negative view ranges select a limit computed from the unit, and -4 has no limit. Other values
// are a distance in tiles. The comparison is strict: with a single_move of 7, a target 7 tiles
// away is out of view for -2. A view range of 0 sees nothing.
bool in_view(int distance, int view_range, const ReachDistances& reach) {
  switch (view_range) {
    case -4: return true;
    case -3: return distance < reach.double_move;
    case -2: return distance < reach.single_move;
    case -1: return distance < reach.zero_move;
    default: return distance < view_range;
  }
}

// Adds up a push away from each target and returns the candidate lying farthest along it. From (5,
// 5) with targets at (3, 5) and (5, 1) the push is (0.5, 0.5), so (7, 6) scores 1.5 and beats (4,
// 8) with 1.0.
std::optional<Point> flee_tile(Point own, const std::vector<Point>& targets, const std::set<Point>& candidates) {
  if (targets.empty()) return std::nullopt;
  double fx = 0.0;
  double fy = 0.0;
  for (const Point target : targets) {
    const int distance = std::abs(own.x - target.x) + std::abs(own.y - target.y);
    // A target on the unit's own tile gives no direction and would divide by zero.
    if (distance == 0) continue;
    // Dividing by the distance gives near and far targets the same weight, so only their direction
    // counts.
    fx += static_cast<double>(own.x - target.x) / distance;
    fy += static_cast<double>(own.y - target.y) / distance;
  }
  fx /= static_cast<double>(targets.size());
  fy /= static_cast<double>(targets.size());
  std::optional<Point> best;
  double best_score = 0.0;
  for (const Point pos : candidates) {
    const double score = (pos.x - own.x) * fx + (pos.y - own.y) * fy;
    // A tie keeps the earlier tile in the set's order. If the pushes cancel out, all candidates
    // score 0 and the first is returned.
    if (!best || score > best_score) {
      best = pos;
      best_score = score;
    }
  }
  return best;
}

}  // namespace qv
