#pragma once
// OverworldManager: the controller of the overworld on screen. It wraps an
// OverworldObject of the game's registry with the static nodes and roads,
// keeps two road graphs (the whole map and the part the player has
// revealed), answers path and lookup questions, and is the only writer of
// the revealed sets, node properties, menu option flags and entities while
// the overworld shows. It is the game's overworld controller then.
//
// Every road is taken, at whatever angle its segments run; revealed nids
// the project no longer has are skipped (one warning each); an overworld
// without its tilemap gets an empty 15 x 10 map.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/game/controllers/overworld_controller.h"
#include "engine/objects/overworld/overworld_node_object.h"
#include "engine/objects/overworld/overworld_object.h"
#include "engine/objects/overworld/road_object.h"
#include "engine/overworld/drawing/overworld_node_sprite.h"
#include "engine/overworld/drawing/overworld_road_sprite.h"
#include "engine/overworld/overworld_manager_interface.h"
#include "utilities/qv_graph.h"
#include "utilities/vec2.h"

namespace qv {

class Camera;
class OverworldCursor;
struct Services;
class SongPrefab;

using OverworldGraph = QVGraph<NID, const OverworldNodeObject*, const RoadObject*>;

class OverworldManager final : public OverworldManagerInterface, public OverworldController {
 public:
  // Binds the cursor to itself when one is given. The overworld stays
  // alive while the manager refers to it, also after a new game or a load
  // replaced the registry's objects. The sprites of the nodes, roads and
  // entities draw on `services`.
  OverworldManager(const Services& services, std::shared_ptr<OverworldObject> overworld,
                   OverworldCursor* cursor = nullptr, std::optional<NID> next_level = std::nullopt,
                   Camera* camera = nullptr);
  OverworldManager(const OverworldManager&) = delete;
  OverworldManager& operator=(const OverworldManager&) = delete;

  // --- The game's overworld controller ---
  std::optional<NID> next_level() const override { return next_level_; }
  void set_next_level(std::optional<NID> level_nid) { next_level_ = std::move(level_nid); }
  // The overworld's map, or the empty stand-in when it has none.
  TileMapObject* tilemap() const override;
  std::optional<NID> selected_entity_nid() override;
  void select_entity(const NID& nid) override;

  OverworldObject& overworld() const { return *overworld_; }
  Camera* camera() const { return camera_; }
  const SongPrefab* music() const { return overworld_->music(); }
  KeyedRegistry<NID, std::shared_ptr<OverworldEntityObject>>& entities() const {
    return overworld_->overworld_entities;
  }

  // --- Nodes and roads ---
  const std::vector<OverworldNodeObject>& nodes() const { return nodes_; }
  const std::vector<RoadObject>& roads() const { return roads_; }
  const OverworldNodeObject* node(const NID& nid) const;
  const RoadObject* road(const NID& nid) const;
  std::vector<const OverworldNodeObject*> revealed_nodes() const;
  const std::set<NID>& revealed_node_nids() const { return overworld_->enabled_nodes; }
  std::vector<const RoadObject*> revealed_roads() const;
  // The sprite each node and road owns, made with it; null for a nid the
  // overworld does not have.
  OverworldNodeSprite* node_sprite(const NID& nid) const;
  OverworldRoadSprite* road_sprite(const NID& nid) const;

  void enable_node(const NID& node_nid) override;
  void enable_road(const NID& road_nid) override;
  void regenerate_explored_graph();

  // --- Menu option flags ---
  void toggle_menu_option_enabled(const NID& node_nid, const NID& option_nid, bool setting) override;
  std::optional<bool> menu_option_enabled(const NID& node_nid, const NID& option_nid) const override;
  void toggle_menu_option_visible(const NID& node_nid, const NID& option_nid, bool setting) override;
  std::optional<bool> menu_option_visible(const NID& node_nid, const NID& option_nid) const override;

  // --- Entities ---
  void add_entity(std::shared_ptr<OverworldEntityObject> entity);
  void delete_entity(const NID& nid);
  // The selected party entity. With none selected, the first player entity
  // on a node and on the map, else the first player entity, becomes the
  // selection and stays so. Null when no entity is on the player team.
  OverworldEntityObject* selected_entity();
  const OverworldNodeObject* selected_party_node();
  // Puts the entity on the node; it is drawn there from now on (its stored
  // display position goes).
  void move_party_to_node(const NID& entity_nid, const NID& node_nid);
  // The first entity shown exactly on that tile, or null.
  OverworldEntityObject* entity_at(Vec2 position) const;

  // The first node on that tile decides: without force it is answered only
  // when revealed.
  const OverworldNodeObject* node_at(Vec2 position, bool force = false) const;
  const OverworldNodeObject* node_by_level(const NID& level_nid) const;
  void set_node_property(const NID& node_nid, const std::string& property, bool unique = false);
  void remove_node_property(const NID& node_nid, const std::string& property);
  std::set<std::string> node_props(const NID& node_nid) const;
  // Whether the node carries the property (no copy of its set).
  bool has_node_property(const NID& node_nid, std::string_view property) const;

  // --- Paths (force: the whole map; else the revealed part) ---
  bool any_path(const NID& first, const NID& second, bool force = false) const;
  const RoadObject* get_road(const NID& first, const NID& second, bool force = false) const;
  std::vector<NID> connected_nodes(const NID& node_nid, bool force = false) const;
  // The roads from the first node to the second; with neighbour priority a
  // road joining them directly wins over any detour.
  std::vector<const RoadObject*> shortest_path(const NID& first, const NID& second, bool neighbor_priority = true,
                                               bool force = false) const;

  // --- Map ---
  // (width, height) in tiles.
  Point map_size() const;
  // The tiles the cursor may reach: the map less its border.
  Bounds map_bounds() const;

  const OverworldGraph& overworld_full_graph() const { return full_graph_; }
  const OverworldGraph& overworld_explored_graph() const { return explored_graph_; }

 private:
  void build_full_graph();
  const OverworldGraph& graph(bool force) const { return force ? full_graph_ : explored_graph_; }

  const Services& services_;
  std::shared_ptr<OverworldObject> overworld_;
  OverworldCursor* cursor_;
  Camera* camera_;
  std::optional<NID> next_level_;
  std::vector<OverworldNodeObject> nodes_;
  std::vector<RoadObject> roads_;
  // Parallel to nodes_ and roads_.
  std::vector<std::unique_ptr<OverworldNodeSprite>> node_sprites_;
  std::vector<std::unique_ptr<OverworldRoadSprite>> road_sprites_;
  std::unordered_map<NID, std::size_t> node_index_;
  std::unordered_map<NID, std::size_t> road_index_;
  OverworldGraph full_graph_;
  OverworldGraph explored_graph_;
  std::unique_ptr<TileMapObject> missing_map_;
};

}  // namespace qv
