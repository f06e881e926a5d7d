#pragma once
// Overworlds: maps of nodes that hold levels and menus, joined by roads.

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "utilities/data.h"
#include "utilities/prefab.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

// One entry of a node's menu: the event it starts and how it shows.
struct NodeMenuEvent : Prefab<NodeMenuEvent> {
  std::string nid = "0";
  std::optional<std::string> event;
  std::string option_name;
  bool visible = false;
  bool enabled = false;

  static constexpr auto fields() {
    return std::tuple{field("nid", &NodeMenuEvent::nid), field("event", &NodeMenuEvent::event),
                      field("option_name", &NodeMenuEvent::option_name), field("visible", &NodeMenuEvent::visible),
                      field("enabled", &NodeMenuEvent::enabled)};
  }
};

using NodeEventCatalogue = Data<NodeMenuEvent>;

struct OverworldNodePrefab : Prefab<OverworldNodePrefab> {
  std::string nid = "0";
  std::string name = "Orlem Castle";
  Point pos{0, 0};
  std::string icon = "map_node";
  std::optional<std::string> level;
  NodeEventCatalogue menu_options;

  static constexpr auto fields() {
    return std::tuple{field("nid", &OverworldNodePrefab::nid), field("name", &OverworldNodePrefab::name),
                      field("pos", &OverworldNodePrefab::pos).required(),
                      field("icon", &OverworldNodePrefab::icon), field("level", &OverworldNodePrefab::level),
                      field("menu_options", &OverworldNodePrefab::menu_options)};
  }
};

using OverworldNodeCatalog = Data<OverworldNodePrefab>;

// Road key to the road's points, in stored order.
using MapPaths = std::vector<std::pair<std::string, std::vector<Point>>>;

struct OverworldPrefab : Prefab<OverworldPrefab> {
  std::string nid = "0";
  std::string name = "Brisen";
  std::optional<std::string> tilemap;
  std::optional<std::string> music;
  OverworldNodeCatalog overworld_nodes;
  MapPaths map_paths;
  int border_tile_width = 0;

  // The road key of two points, the same for either order: the point with
  // the smaller x (at equal x the smaller y) first, "(x, y)-(x, y)".
  static std::string points_to_key(Point p1, Point p2);
  // The two points of a road key.
  static std::pair<Point, Point> string_to_tuples(const std::string& key);

  static Value save_map_paths(const MapPaths& paths);
  static MapPaths restore_map_paths(const Value& stored);

  static constexpr auto fields() {
    return std::tuple{field("nid", &OverworldPrefab::nid),
                      field("name", &OverworldPrefab::name),
                      field("tilemap", &OverworldPrefab::tilemap),
                      field("music", &OverworldPrefab::music),
                      field("overworld_nodes", &OverworldPrefab::overworld_nodes).required(),
                      field("map_paths", &OverworldPrefab::map_paths)
                          .save_with(&OverworldPrefab::save_map_paths)
                          .restore_with([](const Value& stored) -> std::optional<MapPaths> {
                            if (stored.is_none()) return std::nullopt;
                            return restore_map_paths(stored);
                          }),
                      field("border_tile_width", &OverworldPrefab::border_tile_width)};
  }
};

using OverworldCatalog = Data<OverworldPrefab>;

}  // namespace qv
