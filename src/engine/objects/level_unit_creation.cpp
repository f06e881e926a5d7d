/*
 * Turns one unit placement of a level into a run-time unit. Placement fields are copied first,
 * then the character comes from the class and faction for a generic unit or from the database unit
 * for a unique one. Both branches pass their stats through copy_stats and gather starting items in
 * one list. Gauges, movement and items come last, because they are worked out from the unit as
 * filled in so far.
 */
#include "engine/objects/level_unit_creation.h"

#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/database/level_unit.h"
#include "data/database/unit_prefab.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"

namespace qv {
namespace {

// Walks the stat catalog, not the given maps, so each catalog stat gets an entry and a stat
// outside the catalog is dropped. With HP and STR in the catalog and bases holding only HP 18, the
// unit gets HP 18 and STR 0. Null cap_modifiers means 0 for each stat.
void copy_stats(UnitObject& unit, const StatMap& bases, const StatMap& growths, const StatMap* cap_modifiers) {
  for (const auto& stat : db().stats) {
    unit.stats.set(stat.nid, bases.get(stat.nid, 0));
    unit.growths.set(stat.nid, growths.get(stat.nid, 0));
    unit.growth_points.set(stat.nid, 0.0);
    unit.stat_cap_modifiers.set(stat.nid, cap_modifiers ? cap_modifiers->get(stat.nid, 0) : 0);
  }
}

}  // namespace

std::shared_ptr<UnitObject> make_level_unit(const LevelUnit& placement, const DifficultyModeObject*) {
  const LevelUnitPlacement& where = placement.placement();
  auto unit = std::make_shared<UnitObject>(where.nid);
  unit->prefab_nid = where.nid;
  unit->generic = placement.generic();
  unit->persistent = !unit->generic;
  unit->ai = where.ai;
  unit->roam_ai = where.roam_ai;
  unit->ai_group = where.ai_group;
  unit->faction = where.faction;
  unit->team = where.team;
  unit->position = where.starting_position;
  unit->previous_position = where.starting_position;
  unit->starting_position = where.starting_position;
  unit->traveler = where.starting_traveler;

  std::vector<ItemEntry> items;
  // A unique placement whose database unit is missing takes neither branch: it keeps only the
  // placement's fields and has no starting items.
  if (const GenericUnit* generic = placement.as_generic()) {
    unit->klass = generic->klass;
    unit->variant = generic->variant;
    unit->name = generic->name(db().factions);
    unit->desc = generic->desc(db().factions);
    unit->level = generic->level;
    const Klass* klass = db().classes.get(generic->klass);
    // An empty map to refer to when the class is missing, so that all stats and growths become 0.
    static const StatMap kNone;
    copy_stats(*unit, klass ? klass->bases : kNone, klass ? klass->growths : kNone, nullptr);
    for (const StartingItem& item : generic->starting_items) items.emplace_back(item.item_nid, item.droppable);
  } else if (const UnitPrefab* prefab = placement.as_unique()->prefab(db().units)) {
    unit->portrait_nid = prefab->portrait_nid;
    unit->affinity = prefab->affinity;
    unit->notes = prefab->unit_notes;
    for (const auto& [key, value] : prefab->free_fields) unit->_fields.set(key, value);
    unit->_tags = prefab->tags;
    unit->klass = prefab->klass;
    unit->variant = prefab->variant;
    unit->name = prefab->name;
    unit->desc = prefab->desc;
    unit->level = prefab->level;
    copy_stats(*unit, prefab->bases, prefab->growths, &prefab->stat_cap_modifiers);
    for (const auto& [item_nid, droppable] : prefab->starting_items) items.emplace_back(item_nid, droppable);
  }

  // The maxima are asked of the unit itself, so this must follow the branches that set its class
  // and stats.
  unit->current_hp = unit->get_max_hp();
  unit->current_mana = unit->get_max_mana();
  unit->set_movement_left(unit->get_movement());
  // Runs after the gauges are set, so items added here do not change the current_hp and
  // current_mana stored above.
  for (auto& item : create_items(unit.get(), items)) unit->items.push_back(std::move(item));
  return unit;
}

}  // namespace qv
