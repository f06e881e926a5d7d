/*
 * Checks each overworld against its map, levels and events, repairing or dropping what cannot be
 * used and logging a warning for it. The nodes of an overworld are checked before its roads,
 * because a road's ends are looked up among the nodes that are left. The event commands come last,
 * once the roads of all overworlds have been checked, so a command is judged against surviving
 * roads only. The database is changed in place, while the resources are only read for map sizes.
 */
#include "data/database/overworld_checks.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "data/database/database.h"
#include "data/resources/resources.h"
#include "utilities/logging.h"
#include "utilities/message_excerpt.h"

namespace qv {

namespace {

// Used both for the plain text search in an event's source and for the comparison with a parsed
// command's nid.
constexpr std::string_view REVEAL_ROAD = "reveal_overworld_road";

std::string in_quotes(std::string_view text) { return "\"" + message_excerpt(text) + "\""; }

std::string tile_text(Point p) { return fmt::format("({}, {})", p.x, p.y); }

// The size of the overworld's map in tiles, when its tilemap is known.
std::optional<Point> map_size(const OverworldPrefab& overworld, const Resources* resources) {
  // No resources, no tilemap named and a tilemap not found all give the same empty size, which
  // turns the map tests off; check_overworlds words its warning by the cause.
  if (!resources || !overworld.tilemap) return std::nullopt;
  const TileMapPrefab* map = resources->tilemaps.get(*overworld.tilemap);
  if (!map) return std::nullopt;
  return Point{map->width, map->height};
}

// Tiles count from 0, so on a 20 x 15 map (19, 14) is the last tile and (20, 14) is already off.
bool on_map(Point p, Point size) { return p.x >= 0 && p.y >= 0 && p.x < size.x && p.y < size.y; }

// The first node on the tile, as the overworld's lookups take it.
const OverworldNodePrefab* node_at(const OverworldPrefab& overworld, Point p) {
  for (const OverworldNodePrefab& node : overworld.overworld_nodes)
    if (node.pos == p) return &node;
  // Null means that no node stands on the tile, which road_fault takes as a fault and road_joins
  // as no match.
  return nullptr;
}

void check_nodes(OverworldPrefab& overworld, const Database& db, std::optional<Point> size) {
  const std::string where = "overworlds.json, overworld " + in_quotes(overworld.nid);
  // The loop header has no increment: dropping a node moves the next one to the same index, so i
  // advances only past a node that stays.
  for (std::size_t i = 0; i < overworld.overworld_nodes.size();) {
    OverworldNodePrefab& node = overworld.overworld_nodes[i];
    const std::string entry = where + ", node " + in_quotes(node.nid);
    if (size && !on_map(node.pos, *size)) {
      // The warning reads node.pos, so it must come before the pop, after which the reference no
      // longer stands for this node.
      QV_WARNING("{}: position {} is off the {} x {} map; the node is dropped", entry, tile_text(node.pos), size->x,
                 size->y);
      overworld.overworld_nodes.pop(i);
      continue;
    }
    // The node is kept from here on, whatever the level and menu checks below find; i is not read
    // again in this pass.
    ++i;
    // Only the level is cleared. The node itself stays, so roads that end on it still stand.
    if (node.level && !db.levels.contains(*node.level)) {
      QV_WARNING("{}: no level {}; the node leads to no level", entry, in_quotes(*node.level));
      node.level.reset();
    }
    for (std::size_t j = 0; j < node.menu_options.size();) {
      const NodeMenuEvent& option = node.menu_options[j];
      // An option that names no event at all is kept; only a named event that matches neither a
      // nid nor a name drops the option.
      if (!option.event || !db.events.get_by_nid_or_name(*option.event).empty()) {
        ++j;
        continue;
      }
      QV_WARNING("{}, menu option {}: no event {}; the option is dropped", entry, in_quotes(option.nid),
                 in_quotes(*option.event));
      // As with the nodes, j stays put because the next option slides into this place.
      node.menu_options.pop(j);
    }
  }
}

// Why the road cannot stand, or nothing when it can.
std::optional<std::string> road_fault(const OverworldPrefab& overworld, const std::vector<Point>& points,
                                      std::optional<Point> size) {
  // This test must come first: front() and back() below need a road that is not empty.
  if (points.size() < 2) return "it has fewer than two points";
  if (size)
    for (const Point& p : points)
      if (!on_map(p, *size)) return fmt::format("point {} is off the {} x {} map", tile_text(p), size->x, size->y);
  // Only the first and last points have to be nodes; the points between them are just tiles the
  // road passes.
  const OverworldNodePrefab* first = node_at(overworld, points.front());
  const OverworldNodePrefab* last = node_at(overworld, points.back());
  // Comparing the pointers catches a road that starts and ends on the same tile, which would join
  // a node to itself.
  if (!first || !last || first == last)
    return fmt::format("its ends {} and {} are not two nodes", tile_text(points.front()), tile_text(points.back()));
  return std::nullopt;
}

void check_roads(OverworldPrefab& overworld, std::optional<Point> size) {
  // The predicate runs once per road, so logging inside it gives one warning for each dropped
  // road, and the roads that stay keep their order.
  std::erase_if(overworld.map_paths, [&](const auto& road) {
    const std::optional<std::string> fault = road_fault(overworld, road.second, size);
    if (fault)
      QV_WARNING("overworlds.json, overworld {}, road {}: {}; the road is dropped", in_quotes(overworld.nid),
                 in_quotes(road.first), *fault);
    return fault.has_value();
  });
}

bool road_joins(const Database& db, const std::string& first, const std::string& second) {
  for (const OverworldPrefab& overworld : db.overworlds)
    for (const auto& [key, points] : overworld.map_paths) {
      // Taking front() and back() relies on check_roads having already removed roads with fewer
      // than two points from every overworld.
      const OverworldNodePrefab* a = node_at(overworld, points.front());
      const OverworldNodePrefab* b = node_at(overworld, points.back());
      // The ends are compared both ways round, so a road stored from A to B also answers for a
      // command that names B and then A. The road's key is not consulted.
      if (a && b && ((a->nid == first && b->nid == second) || (a->nid == second && b->nid == first))) return true;
    }
  return false;
}

// A node nid given as plain text; a text the event fills in while it runs
// cannot be judged now.
std::optional<std::string> fixed_text(const Value* argument) {
  // A missing argument or one that is not text also gives nothing, and the caller then passes over
  // the command without a warning.
  if (!argument || !argument->is_string()) return std::nullopt;
  const std::string& text = argument->as_string();
  if (text.find('{') != std::string::npos) return std::nullopt;
  return text;
}

void check_reveal_commands(Database& db) {
  for (const auto& event : db.events.values()) {
    // A plain search of the source spares events that never mention the command from having their
    // commands fetched.
    if (event->source().find(REVEAL_ROAD) == std::string::npos) continue;
    for (const auto& command : db.events.inspector.get_commands(event->nid())) {
      if (command->command_nid() != REVEAL_ROAD) continue;
      const std::optional<std::string> first = fixed_text(command->argument("Node1"));
      const std::optional<std::string> second = fixed_text(command->argument("Node2"));
      if (!first || !second || road_joins(db, *first, *second)) continue;
      QV_WARNING(
          "events.json, event {}, command {}: no road of overworlds.json joins nodes {} and {}; it reveals nothing",
          in_quotes(event->nid()), in_quotes(command->plain_text()), in_quotes(*first), in_quotes(*second));
    }
  }
}

}  // namespace

void check_overworlds(Database& db, const Resources* resources) {
  for (OverworldPrefab& overworld : db.overworlds) {
    const std::optional<Point> size = map_size(overworld, resources);
    if (resources && !size)
      QV_WARNING("overworlds.json, overworld {}: {}; its nodes and roads are not checked against a map",
                 in_quotes(overworld.nid),
                 overworld.tilemap ? "no tilemap " + in_quotes(*overworld.tilemap) : std::string("it names no tilemap"));
    // Nodes go first: a node dropped here leaves its roads without an end, and check_roads then
    // drops those too.
    check_nodes(overworld, db, size);
    check_roads(overworld, size);
  }
  check_reveal_commands(db);
}

}  // namespace qv
