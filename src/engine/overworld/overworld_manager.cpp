/*
 * Builds an overworld's nodes and roads from its prefab once, then answers lookup, path and bounds
 * questions about them. What changes in play (revealed sets, properties, menu flags, entities, the
 * selection) is written to the shared OverworldObject, not kept here. Lookups by nid go through an
 * index into vectors that must stay unchanged after construction, because the graphs keep pointers
 * to their elements. The force flag picks the full or the explored graph for a path question, and
 * revealing a node or road rebuilds the explored one.
 */
#include "engine/overworld/overworld_manager.h"

#include <cmath>

#include "engine/game/services.h"
#include "engine/overworld/overworld_cursor.h"
#include "engine/overworld/drawing/overworld_unit_sprite.h"
#include "engine/platform/surface.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// The size of the empty map of an overworld whose tilemap is missing.
constexpr Point kMissingMapSize{15, 10};

// Exact comparison: an entity sliding through (3.5, 2) is on no tile.
bool same_tile(Vec2 position, Point tile) { return position.x == tile.x && position.y == tile.y; }

}  // namespace

// The order of the steps matters: sprites and graphs refer to elements of nodes_ and roads_, so
// both vectors are filled first, and the map must exist before the cursor is bound.
OverworldManager::OverworldManager(const Services& services, std::shared_ptr<OverworldObject> world,
                                   OverworldCursor* cursor, std::optional<NID> next_level, Camera* camera)
    : services_(services),
      overworld_(std::move(world)),
      cursor_(cursor),
      camera_(camera),
      next_level_(std::move(next_level)) {
  OverworldObject& overworld = *overworld_;
  const OverworldPrefab& prefab = overworld.prefab();
  nodes_.reserve(prefab.overworld_nodes.size());
  for (const OverworldNodePrefab& node : prefab.overworld_nodes) {
    // The index is the size before the push, so the first node gets 0. When a nid repeats, emplace
    // keeps the earlier entry and lookups by nid find the first node.
    node_index_.emplace(node.nid, nodes_.size());
    nodes_.push_back(OverworldNodeObject::from_prefab(node));
  }
  roads_.reserve(prefab.map_paths.size());
  for (const auto& [key, points] : prefab.map_paths) {
    road_index_[key] = roads_.size();
    roads_.push_back(RoadObject::from_prefab(points, key));
  }
  node_sprites_.reserve(nodes_.size());
  for (const OverworldNodeObject& node : nodes_)
    node_sprites_.push_back(std::make_unique<OverworldNodeSprite>(node.prefab(), services_));
  road_sprites_.reserve(roads_.size());
  for (const RoadObject& road : roads_)
    road_sprites_.push_back(std::make_unique<OverworldRoadSprite>(road, services_.sprites()));
  // Unknown nids are only reported. They stay in the revealed set, so each reader of the set has
  // to cope with them.
  for (const NID& nid : overworld.enabled_nodes)
    if (!node_index_.contains(nid))
      QV_WARNING("Overworld {}: revealed node {} is not in the project; skipped", prefab.nid, nid);
  for (const NID& nid : overworld.enabled_roads)
    if (!road_index_.contains(nid))
      QV_WARNING("Overworld {}: revealed road {} is not in the project; skipped", prefab.nid, nid);
  if (!overworld.tilemap) {
    QV_ERROR("Overworld {} has no tilemap {}; it shows an empty {}x{} map", prefab.nid,
             prefab.tilemap.value_or("(none)"), kMissingMapSize.x, kMissingMapSize.y);
    missing_map_ = TileMapObject::build_from_scratch(
        prefab.tilemap.value_or(""), kMissingMapSize, TerrainGrid(),
        Surface(kMissingMapSize.x * TILEWIDTH, kMissingMapSize.y * TILEHEIGHT, true));
  }
  for (const auto& [nid, entity] : overworld.overworld_entities) attach_unit_sprite(*entity, services_);
  if (cursor_) cursor_->set_overworld_manager(this);
  build_full_graph();
  regenerate_explored_graph();
}

// The node's index serves for its sprite too, since both vectors were filled in the same order.
OverworldNodeSprite* OverworldManager::node_sprite(const NID& nid) const {
  const auto it = node_index_.find(nid);
  return it == node_index_.end() ? nullptr : node_sprites_[it->second].get();
}

OverworldRoadSprite* OverworldManager::road_sprite(const NID& nid) const {
  const auto it = road_index_.find(nid);
  return it == road_index_.end() ? nullptr : road_sprites_[it->second].get();
}

TileMapObject* OverworldManager::tilemap() const {
  return overworld_->tilemap ? overworld_->tilemap.get() : missing_map_.get();
}

// Not const, because asking may make and store a selection; see selected_entity.
std::optional<NID> OverworldManager::selected_entity_nid() {
  if (OverworldEntityObject* entity = selected_entity()) return entity->nid;
  return std::nullopt;
}

const OverworldNodeObject* OverworldManager::node(const NID& nid) const {
  const auto found = node_index_.find(nid);
  return found == node_index_.end() ? nullptr : &nodes_[found->second];
}

const RoadObject* OverworldManager::road(const NID& nid) const {
  const auto found = road_index_.find(nid);
  return found == road_index_.end() ? nullptr : &roads_[found->second];
}

std::vector<const OverworldNodeObject*> OverworldManager::revealed_nodes() const {
  std::vector<const OverworldNodeObject*> out;
  // Follows the order of the set, which sorts by nid, not the order of the nodes in the project.
  for (const NID& nid : overworld_->enabled_nodes)
    if (const OverworldNodeObject* found = node(nid)) out.push_back(found);
  return out;
}

std::vector<const RoadObject*> OverworldManager::revealed_roads() const {
  std::vector<const RoadObject*> out;
  for (const NID& nid : overworld_->enabled_roads)
    if (const RoadObject* found = road(nid)) out.push_back(found);
  return out;
}

// --- Graphs ---

void OverworldManager::build_full_graph() {
  full_graph_ = OverworldGraph();
  for (const OverworldNodeObject& n : nodes_) full_graph_.add_vertex(n.nid(), &n);
  for (const RoadObject& r : roads_) {
    if (r.prefab.empty()) continue;
    // Forced lookup, so hidden nodes count as road ends here. A road with no node under its first
    // or last point gets no edge.
    const OverworldNodeObject* first = node_at(r.prefab.front(), true);
    const OverworldNodeObject* last = node_at(r.prefab.back(), true);
    if (!first || !last || first->nid().empty() || last->nid().empty()) continue;
    full_graph_.add_edge(first->nid(), last->nid(), &r, r.tile_length());
  }
}

// Starts again from an empty graph, so it can be called after any change to the revealed sets, in
// whatever order they changed.
void OverworldManager::regenerate_explored_graph() {
  explored_graph_ = OverworldGraph();
  for (const OverworldNodeObject& n : nodes_)
    if (overworld_->enabled_nodes.contains(n.nid())) explored_graph_.add_vertex(n.nid(), &n);
  for (const RoadObject& r : roads_) {
    if (r.prefab.empty() || !overworld_->enabled_roads.contains(r.nid)) continue;
    // Without force a hidden node is not found, so a revealed road gets its edge only once both
    // its ends are revealed. If the road is enabled first, the rebuild in enable_node adds the
    // edge later.
    const OverworldNodeObject* first = node_at(r.prefab.front());
    const OverworldNodeObject* last = node_at(r.prefab.back());
    if (!first || !last) continue;
    explored_graph_.add_edge(first->nid(), last->nid(), &r, r.tile_length());
  }
}

void OverworldManager::enable_node(const NID& node_nid) {
  // Enabling a nid twice changes nothing, as the set holds it once. A nid the overworld lacks is
  // stored but gets no vertex.
  overworld_->enabled_nodes.insert(node_nid);
  regenerate_explored_graph();
}

void OverworldManager::enable_road(const NID& road_nid) {
  overworld_->enabled_roads.insert(road_nid);
  regenerate_explored_graph();
}

// --- Menu option flags ---

namespace {

// Keeps "never set" (nothing) apart from "set to false". It uses find rather than indexing so that
// a read creates no entry.
std::optional<bool> read_flag(const MenuOptionFlags& table, const NID& node_nid, const NID& option_nid) {
  const auto node = table.find(node_nid);
  if (node == table.end()) return std::nullopt;
  const auto option = node->second.find(option_nid);
  if (option == node->second.end()) return std::nullopt;
  return option->second;
}

}  // namespace

void OverworldManager::toggle_menu_option_enabled(const NID& node_nid, const NID& option_nid, bool setting) {
  // Indexing creates the node's table and the option's entry on the first write.
  overworld_->enabled_menu_options[node_nid][option_nid] = setting;
}

std::optional<bool> OverworldManager::menu_option_enabled(const NID& node_nid, const NID& option_nid) const {
  return read_flag(overworld_->enabled_menu_options, node_nid, option_nid);
}

void OverworldManager::toggle_menu_option_visible(const NID& node_nid, const NID& option_nid, bool setting) {
  overworld_->visible_menu_options[node_nid][option_nid] = setting;
}

std::optional<bool> OverworldManager::menu_option_visible(const NID& node_nid, const NID& option_nid) const {
  return read_flag(overworld_->visible_menu_options, node_nid, option_nid);
}

// --- Entities ---

void OverworldManager::add_entity(std::shared_ptr<OverworldEntityObject> entity) {
  if (!entity) return;
  attach_unit_sprite(*entity, services_);
  // Copied beforehand: the next call moves the pointer away, and the order in which its arguments
  // are evaluated is not fixed.
  const NID key = entity->nid;
  entities().put(key, std::move(entity));
}

void OverworldManager::delete_entity(const NID& nid) { entities().erase(nid); }

void OverworldManager::select_entity(const NID& nid) {
  if (nid.empty()) return;
  const auto* entity = entities().find(nid);
  // A refused nid leaves the earlier selection as it was.
  if (!entity || (*entity)->dtype != OverworldEntityTypes::PARTY) {
    QV_WARNING("attempted to select non-existent or non-party entity {}", nid);
    return;
  }
  overworld_->selected_party_nid = nid;
}

OverworldEntityObject* OverworldManager::selected_entity() {
  // The automatic choice runs only while nothing is selected. Its result is stored, so a player
  // entity that reaches a node later does not take the selection over.
  if (!overworld_->selected_party_nid) {
    const OverworldEntityObject* choice = nullptr;
    for (const auto& [nid, entity] : entities())
      if (entity->team == "player" && entity->on_node && entity->display_position()) {
        choice = entity.get();
        break;
      }
    // Second pass, for when no player entity is both on a node and on the map: the first one of
    // the team will do.
    if (!choice)
      for (const auto& [nid, entity] : entities())
        if (entity->team == "player") {
          choice = entity.get();
          break;
        }
    if (!choice) return nullptr;
    overworld_->selected_party_nid = choice->nid;
  }
  // Looked up afresh on each call, so the answer is null once the stored entity is no longer in
  // the registry.
  const auto* selected = entities().find(*overworld_->selected_party_nid);
  return selected ? selected->get() : nullptr;
}

const OverworldNodeObject* OverworldManager::selected_party_node() {
  const OverworldEntityObject* entity = selected_entity();
  // Null in three cases: no selected entity, an entity on no node, or a node nid this overworld
  // does not have.
  return entity && entity->on_node ? node(*entity->on_node) : nullptr;
}

void OverworldManager::move_party_to_node(const NID& entity_nid, const NID& node_nid) {
  // An unknown entity is ignored. The node nid is stored unchecked.
  const auto* entity = entities().find(entity_nid);
  if (!entity) return;
  (*entity)->on_node = node_nid;
  (*entity)->set_display_position(std::nullopt);
}

OverworldEntityObject* OverworldManager::entity_at(Vec2 position) const {
  // An entity without a display position never matches, since an empty optional is unequal to any
  // value.
  for (const auto& [nid, entity] : entities())
    if (entity->display_position() == position) return entity.get();
  return nullptr;
}

// --- Nodes ---

const OverworldNodeObject* OverworldManager::node_at(Vec2 position, bool force) const {
  for (const OverworldNodeObject& n : nodes_) {
    if (!same_tile(position, n.position())) continue;
    if (force || overworld_->enabled_nodes.contains(n.nid())) return &n;
    return nullptr;
  }
  return nullptr;
}

const OverworldNodeObject* OverworldManager::node_by_level(const NID& level_nid) const {
  // Hidden nodes are answered too; when two nodes share a level, the first in project order wins.
  for (const OverworldNodeObject& n : nodes_)
    if (n.prefab().level == level_nid) return &n;
  return nullptr;
}

void OverworldManager::set_node_property(const NID& node_nid, const std::string& property, bool unique) {
  // With unique, the property moves: if A carries it and it is set on B, A loses it and B alone
  // has it.
  if (unique)
    for (auto& [nid, props] : overworld_->node_properties)
      if (nid != node_nid) props.erase(property);
  overworld_->node_properties[node_nid].insert(property);
}

void OverworldManager::remove_node_property(const NID& node_nid, const std::string& property) {
  // Uses find so that removing from a node without properties does not create an empty set for it.
  const auto found = overworld_->node_properties.find(node_nid);
  if (found != overworld_->node_properties.end()) found->second.erase(property);
}

std::set<std::string> OverworldManager::node_props(const NID& node_nid) const {
  const auto found = overworld_->node_properties.find(node_nid);
  return found == overworld_->node_properties.end() ? std::set<std::string>() : found->second;
}

bool OverworldManager::has_node_property(const NID& node_nid, std::string_view property) const {
  const auto found = overworld_->node_properties.find(node_nid);
  return found != overworld_->node_properties.end() && found->second.contains(std::string(property));
}

// --- Paths ---

bool OverworldManager::any_path(const NID& first, const NID& second, bool force) const {
  // An exception from the graph is logged and counts as no path, so callers need not guard the
  // query themselves.
  try {
    return graph(force).has_path(first, second);
  } catch (const std::exception& error) {
    QV_ERROR("Overworld {}: no path from {} to {}: {}", overworld_->nid(), first, second, error.what());
    return false;
  }
}

const RoadObject* OverworldManager::get_road(const NID& first, const NID& second, bool force) const {
  const OverworldGraph& g = graph(force);
  // A hidden node is no vertex of the explored graph, so without force it has no roads and no
  // neighbours.
  if (!g.contains(first)) return nullptr;
  const auto* edge = g[first].find_edge(second);
  return edge && edge->data ? *edge->data : nullptr;
}

std::vector<NID> OverworldManager::connected_nodes(const NID& node_nid, bool force) const {
  const OverworldGraph& g = graph(force);
  if (!g.contains(node_nid)) return {};
  return g.adj(node_nid);
}

std::vector<const RoadObject*> OverworldManager::shortest_path(const NID& first, const NID& second,
                                                               bool neighbor_priority, bool force) const {
  if (!any_path(first, second, force)) return {};
  const OverworldGraph& g = graph(force);
  // A direct road is taken whatever its length: one of 9 tiles wins over a detour of 3 + 3.
  // Without the priority the graph's own path decides.
  if (neighbor_priority)
    if (const RoadObject* direct = get_road(first, second, force)) return {direct};
  const OverworldGraph::Path* nodes = g.shortest_path(first, second);
  if (!nodes) return {};
  std::vector<const RoadObject*> out;
  out.reserve(nodes->size());
  // Turns a node path into roads by pairs, starting at 1 to have a predecessor: A, B, C gives the
  // roads A-B and B-C, and a path of one node gives none.
  for (std::size_t i = 1; i < nodes->size(); ++i)
    if (const RoadObject* r = get_road((*nodes)[i - 1], (*nodes)[i], force)) out.push_back(r);
  return out;
}

// --- Map ---

Point OverworldManager::map_size() const {
  const TileMapObject* map = tilemap();
  return map ? Point{map->width, map->height} : kMissingMapSize;
}

Bounds OverworldManager::map_bounds() const {
  const Point size = map_size();
  const int border = overworld_->prefab().border_tile_width;
  // The bounds are inclusive, hence the extra 1: a 15 x 10 map with a border of 1 gives left 1,
  // top 1, right 13 and bottom 8.
  return Bounds{border, border, size.x - border - 1, size.y - border - 1};
}

}  // namespace qv
