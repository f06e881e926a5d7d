#pragma once
// GameRegistries: the run-time objects of a playthrough, each under its own
// key: units by nid, items and skills by uid, regions by nid, the shared
// terrain status skills by (x, y, skill nid), overworlds by nid. The
// registries own these objects; inventories, level unit lists, parties and
// actions refer to them. Each registry keeps registration order.
//
// Registering an item also registers its sub-items and its command item
// (recursively); registering a skill also registers its child skill.
// Unregistering removes the same set.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/game/keyed_registry.h"
#include "engine/objects/item_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "utilities/types.h"

namespace qv {

class OverworldObject;

// The key of a terrain status skill: the tile and the skill's nid.
struct TerrainStatusKey {
  int x = 0;
  int y = 0;
  NID skill_nid;

  friend bool operator==(const TerrainStatusKey&, const TerrainStatusKey&) = default;
};

struct TerrainStatusKeyHash {
  std::size_t operator()(const TerrainStatusKey& key) const noexcept {
    return std::hash<Point>{}(Point{key.x, key.y}) ^ (std::hash<std::string>{}(key.skill_nid) << 1);
  }
};

class GameRegistries {
 public:
  KeyedRegistry<NID, std::shared_ptr<UnitObject>> unit_registry;
  KeyedRegistry<UID, std::shared_ptr<ItemObject>> item_registry;
  KeyedRegistry<UID, std::shared_ptr<SkillObject>> skill_registry;
  KeyedRegistry<TerrainStatusKey, UID, TerrainStatusKeyHash> terrain_status_registry;
  KeyedRegistry<NID, std::shared_ptr<RegionObject>> region_registry;
  KeyedRegistry<NID, std::shared_ptr<OverworldObject>> overworld_registry;

  // Stores the unit under its nid, replacing a unit of that nid (a warning
  // when that is another unit object).
  void register_unit(std::shared_ptr<UnitObject> unit);
  void register_item(std::shared_ptr<ItemObject> item);
  void register_skill(std::shared_ptr<SkillObject> skill);
  void register_terrain_status(const TerrainStatusKey& key, UID skill_uid);
  void register_region(std::shared_ptr<RegionObject> region);
  // The unit, then each item of its inventory, then each of its skills
  // (every entry's, oldest first).
  void full_register(const std::shared_ptr<UnitObject>& unit);

  // Removing an object that is not registered logs a warning and changes
  // nothing.
  void unregister_unit(const UnitObject& unit);
  void unregister_item(const ItemObject& item);
  void unregister_skill(const SkillObject& skill);

  // The registered object, or null.
  std::shared_ptr<UnitObject> get_unit(const NID& nid) const;
  std::shared_ptr<ItemObject> get_item(UID uid) const;
  std::shared_ptr<SkillObject> get_skill(UID uid) const;
  std::shared_ptr<RegionObject> get_region(const NID& nid) const;

  // Every registered unit (region), in registration order.
  std::vector<std::shared_ptr<UnitObject>> units() const;
  std::vector<std::shared_ptr<RegionObject>> regions() const;

};

// Called with the nid of every unit as it is registered. Start-up points it
// at the cross-save records (every unit ever met); null: nothing is told.
void install_unit_registered_hook(std::function<void(const NID&)> hook);

}  // namespace qv
