#pragma once
// OverworldObject: what one overworld keeps through a playthrough, saved
// with the game: its map, the revealed nodes and roads, the node menu
// options' flags, the entities on it, the selected party and the node
// properties. The game's overworld registry owns one per database overworld.
//
// Saved form (a dict, keys in this order): "tilemap", "enabled_nodes",
// "enabled_roads", "prefab_nid", "overworld_entities", "selected_party_nid",
// "node_properties", "enabled_menu_options", "visible_menu_options".

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/game/keyed_registry.h"
#include "engine/objects/overworld/overworld_entity_object.h"
#include "engine/objects/tilemap_object.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

struct OverworldPrefab;
class PartyObject;
class SongPrefab;

using OverworldPartyRegistry = KeyedRegistry<NID, std::shared_ptr<PartyObject>>;

// node nid -> (menu option nid -> flag)
using MenuOptionFlags = std::map<NID, std::map<NID, bool>>;

class OverworldObject {
 public:
  OverworldObject(const OverworldObject&) = delete;
  OverworldObject& operator=(const OverworldObject&) = delete;

  // A fresh overworld: its tilemap (none when the resource is missing), a
  // party entity on no node for each party nid in order, and the menu
  // option flags as the database gives them; nothing revealed or selected.
  static std::shared_ptr<OverworldObject> from_prefab(const OverworldPrefab& prefab,
                                                      const OverworldPartyRegistry& parties,
                                                      const OverworldUnitRegistry* unit_registry);

  Value save() const;
  // A fresh overworld of the saved "prefab_nid" with the saved state over
  // it. Throws RecordError naming the key for a malformed form and
  // UnknownEntityTypeError for an entity kind it does not know. Null, with
  // an error, when the project no longer has that overworld.
  static std::shared_ptr<OverworldObject> restore(const Value& saved, const OverworldPartyRegistry& parties,
                                                  const OverworldUnitRegistry& unit_registry);
  // Reads a saved form as restore does, building nothing; throws what
  // restore would throw.
  static void check_saved_form(const Value& saved);

  const OverworldPrefab& prefab() const { return *prefab_; }
  const NID& nid() const;
  const std::string& name() const;
  // The song the overworld plays, or null; looked up once found.
  const SongPrefab* music() const;

  std::unique_ptr<TileMapObject> tilemap;
  std::set<NID> enabled_nodes;
  std::set<NID> enabled_roads;
  MenuOptionFlags enabled_menu_options;
  MenuOptionFlags visible_menu_options;
  KeyedRegistry<NID, std::shared_ptr<OverworldEntityObject>> overworld_entities;
  std::optional<NID> selected_party_nid;
  std::map<NID, std::set<std::string>> node_properties;

 private:
  explicit OverworldObject(const OverworldPrefab& prefab) : prefab_(&prefab) {}

  const OverworldPrefab* prefab_;
  mutable const SongPrefab* music_ = nullptr;
};

}  // namespace qv
