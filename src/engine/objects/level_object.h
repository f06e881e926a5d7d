#pragma once
// LevelObject: the level being played: its maps, party, music and
// objective, its units, regions, unit groups and AI groups. The game's
// registries own the units and regions; the level lists them.
//
// Members the level does not keep itself (`roam`, `roam_unit`, `tags`, ...)
// are read from the database level of the same nid through get_field.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/database/level_prefab.h"
#include "data/database/unit_group.h"
#include "engine/objects/ai_group_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/objects/unit_object.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class GameRegistries;
struct DifficultyModeObject;

class LevelObject {
 public:
  // The level of a database record around the given maps. A unit the
  // registry already holds under a placement's nid is reused (placed at
  // the new starting position, or nowhere when dead); others are made new.
  // Nothing is registered here.
  static std::unique_ptr<LevelObject> from_prefab(const LevelPrefab& prefab, std::shared_ptr<TileMapObject> tilemap,
                                                  std::shared_ptr<TileMapObject> bg_tilemap,
                                                  const GameRegistries& registries,
                                                  const DifficultyModeObject* current_mode);
  // A level around a bare map: named after its nid, the three objective
  // texts empty, no units, regions or groups.
  static std::unique_ptr<LevelObject> from_scratch(NID nid, std::shared_ptr<TileMapObject> tilemap,
                                                   std::shared_ptr<TileMapObject> bg_tilemap, NID party);

  // nid, name, tilemap, bg_tilemap, party, music, objective, units (nids),
  // regions (nids), unit_groups, ai_groups.
  Value save() const;
  // Units and regions are the registered objects of the stored nids (nids
  // without an object are skipped), so the game restores both first.
  // Throws RecordError for a save without `nid` or a map that cannot be
  // rebuilt.
  static std::unique_ptr<LevelObject> restore(const Value& s_dict, const GameRegistries& registries);

  // A member of the database level of this nid (`roam`, `roam_unit`,
  // `go_to_overworld`, `should_record`, `tags`, ...). Throws AttributeError
  // "LevelObject has no attribute <name>" when neither has it.
  Value get_field(std::string_view name) const;

  std::shared_ptr<UnitObject> get_unit(std::string_view unit_nid) const;
  std::shared_ptr<RegionObject> get_region(std::string_view region_nid) const;
  AIGroupObject* get_ai_group(std::string_view group_nid) const;

  NID nid;
  std::string name;
  std::shared_ptr<TileMapObject> tilemap;
  std::shared_ptr<TileMapObject> bg_tilemap;
  NID party;
  LevelMusic music;
  // Under the keys "simple", "win" and "loss".
  LevelObjective objective;
  std::vector<std::shared_ptr<UnitObject>> units;
  std::vector<std::shared_ptr<RegionObject>> regions;
  std::vector<UnitGroup> unit_groups;
  std::vector<std::shared_ptr<AIGroupObject>> ai_groups;
};

}  // namespace qv
