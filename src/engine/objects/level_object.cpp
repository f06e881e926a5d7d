/*
 * Builds the level in play from a database record, a bare map or a save dictionary, writes it back
 * to such a dictionary, and finds its units, regions and AI groups by nid. Units and regions are
 * shared with the registries, so a save holds only their nids and restore looks the objects up
 * again. Tile maps, unit groups and AI groups are stored whole and rebuilt from the dictionary
 * alone. What the level does not keep itself is answered by get_field from the database record of
 * the same nid.
 */
#include "engine/objects/level_object.h"

#include <utility>

#include <fmt/format.h>

#include "data/database/database.h"
#include "engine/game/game_registries.h"
#include "engine/objects/unit_object.h"
#include "utilities/attribute_error.h"
#include "utilities/field_codec.h"
#include "utilities/record_error.h"
#include "utilities/saved_dict.h"

namespace qv {

std::unique_ptr<LevelObject> LevelObject::from_prefab(const LevelPrefab& prefab, std::shared_ptr<TileMapObject> tilemap,
                                                      std::shared_ptr<TileMapObject> bg_tilemap,
                                                      const GameRegistries& registries,
                                                      const DifficultyModeObject* current_mode) {
  auto level = std::make_unique<LevelObject>();
  level->nid = prefab.nid;
  level->name = prefab.name;
  // A record without a party gives an empty nid, since the level's own field is not optional.
  level->party = prefab.party.value_or("");
  level->tilemap = std::move(tilemap);
  level->bg_tilemap = std::move(bg_tilemap);
  level->music = prefab.music;
  level->objective = prefab.objective;
  for (const LevelUnit& placement : prefab.units) {
    const LevelUnitPlacement& where = placement.placement();
    // The registry is asked by the placement's nid, and a hit shares the registered object instead
    // of copying it, so the two positions set below change the unit for every holder.
    if (auto carried = registries.get_unit(where.nid)) {
      // Carried over from an earlier level: stats, items and skills stay.
      carried->starting_position = where.starting_position;
      // A dead unit stays in the level's list but stands nowhere: placed at (3, 4), it gets
      // starting_position (3, 4) and no position.
      carried->position = carried->dead ? std::nullopt : where.starting_position;
      level->units.push_back(std::move(carried));
    } else {
      // The difficulty mode reaches only units made here; a carried unit is taken without it.
      level->units.push_back(UnitObject::from_prefab(placement, current_mode));
    }
  }
  for (const Region& region : prefab.regions) level->regions.push_back(RegionObject::from_prefab(region));
  for (const UnitGroup& group : prefab.unit_groups) level->unit_groups.push_back(UnitGroup::from_prefab(group));
  for (const AIGroup& group : prefab.ai_groups) level->ai_groups.push_back(AIGroupObject::from_prefab(group));
  return level;
}

std::unique_ptr<LevelObject> LevelObject::from_scratch(NID nid, std::shared_ptr<TileMapObject> tilemap,
                                                       std::shared_ptr<TileMapObject> bg_tilemap, NID party) {
  auto level = std::make_unique<LevelObject>();
  // The name is copied before the nid is moved from; the other order would read a moved-from
  // string.
  level->name = nid;
  level->nid = std::move(nid);
  level->tilemap = std::move(tilemap);
  level->bg_tilemap = std::move(bg_tilemap);
  level->party = std::move(party);
  return level;
}

Value LevelObject::save() const {
  std::vector<Value> unit_nids, region_nids, groups, ai;
  // Pointers in these lists are followed without a test, so units, regions and ai_groups must hold
  // no null entries.
  for (const auto& unit : units) unit_nids.emplace_back(unit->nid);
  for (const auto& region : regions) region_nids.emplace_back(region->nid);
  for (const UnitGroup& group : unit_groups) groups.push_back(group.save());
  for (const auto& group : ai_groups) ai.push_back(group->save());
  return Value::dict({{"nid", nid},
                      {"name", name},
                      {"tilemap", tilemap ? tilemap->save() : Value()},
                      {"bg_tilemap", bg_tilemap ? bg_tilemap->save() : Value()},
                      {"party", party},
                      {"music", FieldCodec<LevelMusic>::save(music)},
                      {"objective", FieldCodec<LevelObjective>::save(objective)},
                      {"units", Value::list(std::move(unit_nids))},
                      {"regions", Value::list(std::move(region_nids))},
                      {"unit_groups", Value::list(std::move(groups))},
                      {"ai_groups", Value::list(std::move(ai))}});
}

std::unique_ptr<LevelObject> LevelObject::restore(const Value& s_dict, const GameRegistries& registries) {
  auto level = std::make_unique<LevelObject>();
  // nid and tilemap are read without a fallback, while the other keys name a default, so a
  // dictionary lacking those still gives a level.
  level->nid = saved_value<NID>(s_dict, "nid");
  level->name = saved_value_or<std::string>(s_dict, "name", "");
  level->tilemap = TileMapObject::restore(saved_value<Value>(s_dict, "tilemap"));
  if (!level->tilemap) throw RecordError(fmt::format("level {}: key \"tilemap\": the map cannot be rebuilt", level->nid));
  const Value bg = saved_value_or<Value>(s_dict, "bg_tilemap", Value());
  // save writes an empty value for a level without a background map; the test passes over that and
  // over an empty dictionary, leaving the pointer null.
  if (bg.is_dict() && bg.size() > 0) level->bg_tilemap = TileMapObject::restore(bg);
  level->party = saved_value_or<std::string>(s_dict, "party", "");
  level->music = saved_value_or<LevelMusic>(s_dict, "music", {});
  level->objective = saved_value_or<LevelObjective>(s_dict, "objective", {});
  // Saved order is kept and gaps close up: stored nids a, b, c with no b registered give the units
  // a, c.
  for (const NID& unit_nid : saved_value_or<std::vector<NID>>(s_dict, "units", {}))
    if (auto unit = registries.get_unit(unit_nid)) level->units.push_back(std::move(unit));
  for (const NID& region_nid : saved_value_or<std::vector<NID>>(s_dict, "regions", {}))
    if (auto region = registries.get_region(region_nid)) level->regions.push_back(std::move(region));
  // A stored value that is not a sequence is passed over and leaves the list empty; the same holds
  // for ai_groups below.
  const Value unit_groups = saved_value_or<Value>(s_dict, "unit_groups", Value::list());
  if (unit_groups.is_sequence())
    for (const Value& group : unit_groups.items()) level->unit_groups.push_back(UnitGroup::restore(group));
  const Value ai_groups = saved_value_or<Value>(s_dict, "ai_groups", Value::list());
  if (ai_groups.is_sequence())
    for (const Value& group : ai_groups.items()) level->ai_groups.push_back(AIGroupObject::restore(group));
  return level;
}

// Turns the whole database record into its save dictionary on each call and searches that for the
// key, so it costs far more than reading a member. The answer comes from the record even for a
// member the level also keeps, whatever the level's own value is now. The result is returned as a
// value because the dictionary it was found in ends with the call.
Value LevelObject::get_field(std::string_view member) const {
  if (const LevelPrefab* prefab = db().levels.get(nid)) {
    Value saved = prefab->save();
    if (const Value* found = saved.find_text(member)) return *found;
  }
  throw AttributeError(fmt::format("LevelObject has no attribute {}", member));
}

// Scans in list order and returns the first match, or null when no unit of the level bears the
// nid, even if a registry holds one.
std::shared_ptr<UnitObject> LevelObject::get_unit(std::string_view unit_nid) const {
  for (const auto& unit : units)
    if (unit->nid == unit_nid) return unit;
  return nullptr;
}

std::shared_ptr<RegionObject> LevelObject::get_region(std::string_view region_nid) const {
  for (const auto& region : regions)
    if (region->nid == region_nid) return region;
  return nullptr;
}

// Unlike the two lookups above, this lends a plain pointer: it stays good only while something,
// normally ai_groups, still holds the group.
AIGroupObject* LevelObject::get_ai_group(std::string_view group_nid) const {
  for (const auto& group : ai_groups)
    if (group->nid == group_nid) return group.get();
  return nullptr;
}

}  // namespace qv
