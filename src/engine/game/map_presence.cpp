// Putting units on and off the map: the board's record of who stands
// where, the status skills of terrain and status regions, the auras units
// spread, and the threat grids, kept in step with each unit's position.

#include <memory>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/skill_actions.h"
#include "engine/board/auras.h"
#include "engine/board/game_board.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/controllers/threat_boundary.h"
#include "engine/game/game_state.h"
#include "engine/objects/level_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/rules/item_funcs.h"
#include "utilities/logging.h"

namespace qv {

namespace {

std::string position_text(Point pos) { return fmt::format("({}, {})", pos.x, pos.y); }

// Whether the unit holds the skill object from this grantor (any entry,
// a shadowed one included).
bool holds_from(const UnitObject& unit, const SkillObject& skill, const Value& source) {
  for (const UnitSkill& entry : unit.skill_entries())
    if (entry.skill_obj->uid == skill.uid && entry.source == source) return true;
  return false;
}

// Stands for the tile as grantor: a skill given by tile (3, 4) has the source tuple (3, 4). Adding
// and removing both build it from the unit's position, so that must be the same at both times.
Value tile_source(Point pos) { return Value::tuple({Value(pos.x), Value(pos.y)}); }

}  // namespace

// The registry's own pointer is handed out only when it holds this very object, not merely one
// with the same nid. Otherwise the pointer aliases an empty owner: it points at the unit but does
// not keep it alive, so the unit must outlive whatever holds the pointer.
std::shared_ptr<UnitObject> GameState::shared_unit(UnitObject& unit) const {
  std::shared_ptr<UnitObject> registered = get_unit(unit.nid);
  if (registered.get() == &unit) return registered;
  return std::shared_ptr<UnitObject>(std::shared_ptr<UnitObject>(), &unit);
}

std::shared_ptr<SkillObject> GameState::shared_skill(SkillObject& skill) const {
  std::shared_ptr<SkillObject> registered = get_skill(skill.uid);
  if (registered.get() == &skill) return registered;
  return std::shared_ptr<SkillObject>(std::shared_ptr<SkillObject>(), &skill);
}

// With `test`, skills are changed directly on the unit and the board's unit record, the unit's own
// auras and the threat boundary stay untouched. A status skill needed for the first time is still
// created and registered, even then.
void GameState::arrive(UnitObject& unit, std::optional<Point> position, bool test) {
  if (!position) position = unit.position;
  if (!position) {
    QV_ERROR("Arrive {}: no position given; the unit stays off the map", unit.nid);
    return;
  }
  QV_DEBUG("Arrive {} at {}", unit.nid, position_text(*position));
  // Set before the status steps, as add_terrain_status reads the tile from the unit and does
  // nothing without one.
  unit.position = position;
  if (!test && board) board->set_unit(*position, unit);
  if (!truthy(skill_system::ignore_terrain(unit))) add_terrain_status(unit, test);
  if (!truthy(skill_system::ignore_region_status(unit)) && level())
    for (const auto& region : level()->regions)
      if (region->region_type == RegionType::STATUS && region->contains(*position))
        add_region_status(unit, *region, test);
  auras::pull_auras(unit, *this, test);
  if (test) return;
  for (const std::shared_ptr<SkillObject>& skill : unit.all_skills())
    if (skill->has_component("aura")) auras::propagate_aura(unit, *skill, *this);
  if (boundary) {
    boundary->register_unit_auras(unit);
    boundary->arrive(unit);
  }
}

// Undoes arrive while the unit still has its position, which the terrain step needs to find the
// tile. The ignore checks of arrive are not repeated: what the unit holds decides, so a status
// gained before it began to ignore terrain or regions still goes.
void GameState::leave(UnitObject& unit, bool test) {
  if (!unit.position) {
    QV_ERROR("Leave {}: the unit has no position; nothing to take off the map", unit.nid);
    return;
  }
  const Point position = *unit.position;
  QV_DEBUG("Leave {} from {}", unit.nid, position_text(position));
  if (board) {
    // Held by value, so the loop runs over a fixed set whatever the removals do to the board's
    // own.
    const std::set<GameBoard::AuraEntry> covering = board->get_auras(position);
    for (const auto& [child_uid, target] : covering)
      if (const std::shared_ptr<SkillObject> child = get_skill(child_uid)) auras::remove_aura(unit, *child, test);
  }
  if (!test) {
    for (const std::shared_ptr<SkillObject>& skill : unit.all_skills())
      if (skill->has_component("aura")) auras::release_aura(unit, *skill, *this);
    if (boundary) boundary->unregister_unit_auras(unit);
  }
  if (level())
    for (const auto& region : level()->regions) {
      if (region->region_type != RegionType::STATUS || !region->contains(position) || !region->position) continue;
      // Must match the key built in add_region_status: the region's own position, not the unit's
      // tile. For a region at (2, 3) and a unit standing on (4, 3), the key still starts with 2,
      // 3.
      const TerrainStatusKey key{region->position->x, region->position->y, region->sub_nid.value_or(NID())};
      const UID* uid = terrain_status_registry().find(key);
      const std::shared_ptr<SkillObject> skill = uid ? get_skill(*uid) : nullptr;
      const Value source(region->nid);
      // The region's nid as source keeps apart two regions that grant the same skill object; only
      // this region's grant is taken away.
      if (!skill || !holds_from(unit, *skill, source)) continue;
      if (test)
        unit.remove_skill(*skill, source, SourceType::REGION);
      else
        action::apply(std::make_shared<RemoveSkill>(shared_unit(unit), skill, -1, source, SourceType::REGION));
    }
  remove_terrain_skills(unit, test);
  if (!test) {
    if (boundary) boundary->leave(unit);
    if (board) board->remove_unit(position, unit);
  }
  // Cleared last, since remove_terrain_skills returns early for a unit without a position.
  unit.position.reset();
}

namespace {

// The terrain status key of the unit's tile and its registered skill; no
// key when the database lacks the tile's terrain.
struct TerrainStatus {
  // A key without a skill means the terrain is known but no skill is registered for it yet;
  // add_terrain_status then has one made.
  std::optional<TerrainStatusKey> key;
  std::shared_ptr<SkillObject> skill;
};

TerrainStatus terrain_status_at(GameState& g, Point pos) {
  TerrainStatus found;
  TileMapObject* tilemap = g.tilemap();
  if (!tilemap) return found;
  const Terrain* terrain = db().terrain.get(g.get_terrain_nid(*tilemap, pos));
  if (!terrain) return found;
  // Terrain without a status gets an empty skill nid, for which status_skill creates nothing.
  found.key = TerrainStatusKey{pos.x, pos.y, terrain->status.value_or(NID())};
  if (const UID* uid = g.terrain_status_registry().find(*found.key)) found.skill = g.get_skill(*uid);
  return found;
}

// The status skill registered under the key, made for `unit` the first time.
std::shared_ptr<SkillObject> status_skill(GameState& g, UnitObject& unit, const TerrainStatusKey& key,
                                          std::shared_ptr<SkillObject> registered) {
  // A registered skill is reused, so every unit on the tile or in the region shares one object and
  // only the source tells the grants apart.
  if (registered || key.skill_nid.empty()) return registered;
  std::shared_ptr<SkillObject> made = create_skill(&unit, key.skill_nid);
  if (!made) {
    QV_ERROR("Could not create skill with nid: {}", key.skill_nid);
    return nullptr;
  }
  // Both registrations are needed: later look-ups go from the key to the uid, then from the uid to
  // the object.
  g.register_skill(made);
  g.register_terrain_status(key, made->uid);
  return made;
}

}  // namespace

void GameState::add_terrain_status(UnitObject& unit, bool test) {
  if (!unit.position) return;
  const TerrainStatus status = terrain_status_at(*this, *unit.position);
  if (!status.key) return;
  const std::shared_ptr<SkillObject> skill = status_skill(*this, unit, *status.key, status.skill);
  const Value source = tile_source(*unit.position);
  // Makes a repeated call harmless: the same tile never grants its skill twice.
  if (!skill || holds_from(unit, *skill, source)) return;
  if (test)
    unit.add_skill(skill, source, SourceType::TERRAIN);
  else
    action::apply(std::make_shared<AddSkill>(*this, shared_unit(unit), skill, nullptr, source, SourceType::TERRAIN));
}

// Only looks the skill up and never creates one, since a skill not yet registered cannot be held
// from this tile.
void GameState::remove_terrain_skills(UnitObject& unit, bool test) {
  if (!unit.position) return;
  const TerrainStatus status = terrain_status_at(*this, *unit.position);
  const Value source = tile_source(*unit.position);
  if (!status.skill || !holds_from(unit, *status.skill, source)) return;
  if (test)
    unit.remove_skill(*status.skill, source, SourceType::TERRAIN);
  else
    action::apply(std::make_shared<RemoveSkill>(shared_unit(unit), status.skill, -1, source, SourceType::TERRAIN));
}

// Answers the applied action, or null when nothing was applied through one: the region has no
// position or no usable skill, the unit already holds the grant, or `test` added the skill
// directly.
std::shared_ptr<AddSkill> GameState::add_region_status(UnitObject& unit, const RegionObject& region, bool test) {
  if (!region.position) return nullptr;
  const TerrainStatusKey key{region.position->x, region.position->y, region.sub_nid.value_or(NID())};
  const UID* uid = terrain_status_registry().find(key);
  const std::shared_ptr<SkillObject> skill = status_skill(*this, unit, key, uid ? get_skill(*uid) : nullptr);
  const Value source(region.nid);
  if (!skill || holds_from(unit, *skill, source)) return nullptr;
  if (test) {
    unit.add_skill(skill, source, SourceType::REGION);
    return nullptr;
  }
  auto action = std::make_shared<AddSkill>(*this, shared_unit(unit), skill, nullptr, source, SourceType::REGION);
  action::apply(action);
  return action;
}

}  // namespace qv
