// Making a run-time unit from a level placement or a database unit: its
// identity and character, stats and weapon experience, starting items and
// skills, the difficulty mode's bonuses and automatic levels.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "data/database/database.h"
#include "data/database/level_unit.h"
#include "data/database/unit_prefab.h"
#include "engine/component_system/skill_system.h"
#include "engine/objects/difficulty_mode_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"
#include "engine/rules/unit_funcs.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// The cap for a stat the class sets no maximum for, and for units without a class.
constexpr int kDefaultStatCap = 30;
// Bounds the walk down `promotes_from`, so classes that promote from each other in a circle cannot
// loop for ever.
constexpr int kMaxPromotionSteps = 5;

// What one creation reads: the placement (level units only), the generic
// placement, and the database unit (a unique placement's or the one given).
struct CreationSource {
  // The pointers that are set tell the kind of unit: placement and record for a unique level unit,
  // placement and generic for a generic one, record alone for a database unit. The record is null
  // when a unique placement names no database unit.
  const LevelUnitPlacement* placement = nullptr;
  const GenericUnit* generic = nullptr;
  const UnitPrefab* record = nullptr;
  NID nid;
};

// Null both for a unit without a class and for a class nid the database does not have, so callers
// test the result.
const Klass* class_of(const UnitObject& unit) { return unit.klass ? db().classes.get(*unit.klass) : nullptr; }

// Steps 1 to 5: identity, side, character, class and level, position.
void set_identity(UnitObject& unit, const CreationSource& source) {
  // Keeps the nid of the source even when create() gave the unit another one through `new_nid`.
  unit.prefab_nid = source.nid;
  // A database unit has no placement, so its side, AI and position stay at the defaults of
  // UnitObject.
  if (const LevelUnitPlacement* where = source.placement) {
    unit.generic = source.generic != nullptr;
    unit.persistent = !unit.generic;
    unit.ai = where->ai;
    unit.roam_ai = where->roam_ai;
    unit.ai_group = where->ai_group;
    unit.faction = where->faction;
    unit.team = where->team;
    unit.position = where->starting_position;
    unit.previous_position = where->starting_position;
    unit.traveler = where->starting_traveler;
  }
  // Has to follow the placement block, which sets the position copied here.
  unit.starting_position = unit.position;
  if (const GenericUnit* generic = source.generic) {
    // A generic unit has no character of its own, whatever its faction holds.
    unit.klass = generic->klass;
    unit.variant = generic->variant;
    unit.name = generic->name(db().factions);
    unit.desc = generic->desc(db().factions);
    unit.level = generic->level;
  } else if (const UnitPrefab* record = source.record) {
    unit.portrait_nid = record->portrait_nid;
    unit.affinity = record->affinity;
    unit.notes = record->unit_notes;
    for (const auto& [key, value] : record->free_fields) unit._fields.set(key, value);
    unit._tags = record->tags;
    unit.klass = record->klass;
    unit.variant = record->variant;
    unit.name = record->name;
    unit.desc = record->desc;
    unit.level = record->level;
  }
}

// Step 6: stats, growths, cap modifiers and weapon experience for every
// stat and weapon type of the catalogs.
void set_stats(UnitObject& unit, const CreationSource& source) {
  // Stands in for missing maps. It is static because the references below bind to it.
  static const StatMap kNone;
  const Klass* klass = class_of(unit);
  const StatMap& class_bases = klass ? klass->bases : kNone;
  const StatMap& class_growths = klass ? klass->growths : kNone;
  // Generic units are left out because their stats are already the class's. With the constant on,
  // a database unit with base 5 in a class with base 3 gets 8, otherwise 5.
  const bool stats_as_bonus = !source.generic && db().constants.is_on("unit_stats_as_bonus");
  for (const auto& stat : db().stats) {
    int base = 0, growth = 0, cap_modifier = 0;
    if (source.generic) {
      base = class_bases.get(stat.nid, 0);
      growth = class_growths.get(stat.nid, 0);
    } else if (source.record) {
      base = source.record->bases.get(stat.nid, 0);
      growth = source.record->growths.get(stat.nid, 0);
      cap_modifier = source.record->stat_cap_modifiers.get(stat.nid, 0);
      if (stats_as_bonus) {
        base += class_bases.get(stat.nid, 0);
        growth += class_growths.get(stat.nid, 0);
      }
    }
    // Written for each catalog stat, as 0 where there is no source, so a unit without a record
    // still has a full set of entries.
    unit.stats.set(stat.nid, base);
    unit.growths.set(stat.nid, growth);
    unit.stat_cap_modifiers.set(stat.nid, cap_modifier);
    unit.growth_points.set(stat.nid, 0.0);
  }
  static const WexpGainMap kNoGains;
  const WexpGainMap& gains = source.generic ? (klass ? klass->wexp_gain : kNoGains)
                                            : (source.record ? source.record->wexp_gain : kNoGains);
  for (const WeaponType& weapon : db().weapons) {
    const WexpGain* gain = gains.find(weapon.nid);
    const int amount = gain ? gain->wexp_gain : WeaponCatalog::default_gain().wexp_gain;
    // Weapon experience stays between 0 and the unit's cap: 40 with a cap of 31 becomes 31. The
    // inner max keeps the upper bound from falling below 0, because std::clamp needs its bounds in
    // order.
    unit.wexp.set(weapon.nid, std::clamp(amount, 0, std::max(0, unit_funcs::get_weapon_cap(unit, weapon.nid))));
  }
}

// Step 7: full gauges.
void fill_gauges(UnitObject& unit) {
  // Needs the stats to be in place. create() fills hit points and mana again at the end, when the
  // maximums are final.
  unit.current_hp = unit.get_max_hp();
  unit.current_mana = unit.get_max_mana();
  unit.current_fatigue = 0;
  unit.current_guard_gauge = 0;
  unit.set_movement_left(unit.get_movement());
}

// Step 8: starting items, in order.
void add_starting_items(UnitObject& unit, const CreationSource& source) {
  std::vector<ItemEntry> entries;
  if (source.generic) {
    for (const StartingItem& item : source.generic->starting_items) entries.emplace_back(item.item_nid, item.droppable);
  } else if (source.record) {
    for (const auto& [item_nid, droppable] : source.record->starting_items) entries.emplace_back(item_nid, droppable);
  }
  // The items are made in one call from the whole list and join the unit in list order.
  for (auto& item : create_items(&unit, entries)) unit.add_item(item);
  // Runs after the loop, once the items are on the unit.
  if (source.generic) unit.calculate_needed_wexp_from_items();
}

// Step 9: global, personal and class skills, then a generic unit's own
// starting skills, all collected before any is added.
void add_starting_skills(UnitObject& unit, const CreationSource& source) {
  struct Entry {
    std::shared_ptr<SkillObject> skill;
    Value source;
    SourceType type;
  };
  // Collecting first means that adding one skill cannot change which skills the later groups
  // yield.
  std::vector<Entry> entries;
  const auto collect = [&entries](std::vector<std::shared_ptr<SkillObject>> skills, const Value& from,
                                  SourceType type) {
    for (auto& skill : skills) entries.push_back({std::move(skill), from, type});
  };
  collect(unit_funcs::get_global_skills(unit), Value("game"), SourceType::GLOBAL);
  if (!source.generic && source.record)
    collect(unit_funcs::get_personal_skills(unit, *source.record), Value(unit.nid), SourceType::PERSONAL);
  collect(unit_funcs::get_starting_skills(unit), unit.klass ? Value(*unit.klass) : Value(), SourceType::KLASS);
  // A generic unit has no record, so its own skills take the personal source type, with the unit's
  // nid as their source.
  if (source.generic) collect(create_skills(&unit, source.generic->starting_skills), Value(unit.nid), SourceType::PERSONAL);
  for (Entry& entry : entries) {
    // Runs before the skill joins the unit and before the pointer is moved away. The matching
    // after_add() calls wait until the end of create().
    skill_system::before_add(unit, *entry.skill);
    // A starting skill joins without the stacking test: nothing is pushed out.
    unit.add_skill(std::move(entry.skill), std::move(entry.source), entry.type);
  }
}

// Step 11: the difficulty mode's bonuses and automatic levels.
void apply_difficulty(UnitObject& unit, const DifficultyModeObject& current_mode, int levels_to_make_up) {
  // Null when the catalog lacks this mode. Its bonuses are then skipped, but the enemy and boss
  // levels held by `current_mode` still count.
  const DifficultyModePrefab* mode = db().difficulty_modes.get(current_mode.nid);
  const Klass* klass = class_of(unit);
  const std::vector<std::string> tags = unit.tags();
  const bool boss = std::find(tags.begin(), tags.end(), "Boss") != tags.end();
  // Every team not allied with "player" counts as an enemy here, not just one particular team.
  const bool enemy = !db().teams.is_allied(unit.team, "player");

  // Example: level 5 in a tier 2 class, after a class of 20 levels, arrives with 24 levels to make
  // up. 24 - 4 = 20 of them are earlier ones, and a fraction of 0.5 makes the total 5 + 10 = 15.
  if (mode && klass && klass->tier >= 2) {
    // The unit's own levels count fully, its earlier classes' by the fraction.
    const int prior_levels = levels_to_make_up - (unit.level - 1);
    levels_to_make_up =
        unit.level + static_cast<int>(std::trunc(prior_levels * mode->promoted_autolevels_fraction));
  }

  static const StatMap kNone;
  const StatMap& base_bonus = mode ? mode->get_base_bonus(unit.team, tags, db().teams) : kNone;
  unit_funcs::StatChanges bonuses;
  bool any_bonus = false;
  for (const auto& stat : db().stats) {
    const int current = unit.stats.get(stat.nid, 0);
    // The cap is the class maximum, or the default, shifted by the unit's own modifier.
    const int most = (klass ? klass->max_stats.get(stat.nid, kDefaultStatCap) : kDefaultStatCap) +
                     unit.stat_cap_modifiers.get(stat.nid, 0);
    // The bonus may take the stat neither below 0 nor above the cap: at 28 of 30, a bonus of 5
    // becomes 2. Using min and max keeps the bounds in order when the stat is already over its
    // cap; at 32 of 30 they are -32 and -2, so even a bonus of 0 becomes -2.
    const int lower = std::min(-current, most - current);
    const int upper = std::max(-current, most - current);
    const int bonus = std::clamp(base_bonus.get(stat.nid, 0), lower, upper);
    bonuses.set(stat.nid, bonus);
    any_bonus = any_bonus || bonus != 0;
  }
  if (any_bonus) unit_funcs::apply_stat_changes(unit, bonuses);

  // A generic unit starts from bare class bases, so its levels are worked in here. Other units get
  // levels only for the mode's growth bonus, and only when the constant is on and that bonus is
  // not empty.
  if (unit.generic) {
    unit_funcs::auto_level(unit, 1, levels_to_make_up);
  } else if (mode && db().constants.is_on("backpropagate_difficulty_growths") &&
             !mode->get_growth_bonus(unit.team, tags, db().teams).empty()) {
    unit_funcs::difficulty_auto_level(unit, 1, levels_to_make_up);
  }

  // The sources add up, and an enemy boss gets both shares: 2 from the mode, 1 + 1 as an enemy and
  // 1 + 0 as a boss make 5 extra levels.
  int extra_levels = mode ? mode->get_difficulty_autolevels(unit.team, tags, db().teams) : 0;
  if (enemy) extra_levels += current_mode.enemy_autolevels + current_mode.enemy_truelevels;
  if (boss) extra_levels += current_mode.boss_autolevels + current_mode.boss_truelevels;
  // The extra levels follow the levels already made up, so they never
  // replay the same per-level draws.
  if (extra_levels > 0) unit_funcs::auto_level(unit, 1 + levels_to_make_up, extra_levels);

  // Only the true levels raise the level itself; automatic levels change just the stats. This
  // comes last because the promoted-class sum above reads the level as it was placed.
  if (enemy) unit.level += current_mode.enemy_truelevels;
  if (boss) unit.level += current_mode.boss_truelevels;
}

// The order matters: identity sets the class that the stats are read from, the gauges need the
// stats, and the difficulty changes need both.
std::shared_ptr<UnitObject> create(const CreationSource& source, const DifficultyModeObject* current_mode,
                                   const std::optional<NID>& new_nid) {
  auto unit = std::make_shared<UnitObject>(new_nid.value_or(source.nid));
  set_identity(*unit, source);
  set_stats(*unit, source);
  fill_gauges(*unit);
  // A unit made straight from the database starts without items and skills.
  if (source.placement) {
    add_starting_items(*unit, source);
    add_starting_skills(*unit, source);
  }

  const Klass* klass = class_of(*unit);
  // A tier 0 class has an internal level below its own level: level 3 of 10 gives -7. Its levels
  // to make up are therefore counted from the plain level, here 2.
  const int levels_to_make_up = klass && klass->tier == 0 ? unit->level - 1 : unit->get_internal_level() - 1;
  // Without a mode this whole step is skipped, including the automatic levels of generic units.
  if (current_mode) apply_difficulty(*unit, *current_mode, levels_to_make_up);

  // Comes after the difficulty step, so the skills' after_add() hooks find the unit with its final
  // stats and level.
  for (const std::shared_ptr<SkillObject>& skill : unit->all_skills()) skill_system::after_add(*unit, *skill);
  unit->autoequip();
  // Difficulty bonuses, skills and equipment may have moved the maximums since fill_gauges(), so
  // both gauges are filled again.
  unit->current_hp = unit->get_max_hp();
  unit->current_mana = unit->get_max_mana();
  return unit;
}

}  // namespace

std::shared_ptr<UnitObject> UnitObject::from_prefab(const LevelUnit& prefab, const DifficultyModeObject* current_mode,
                                                    const std::optional<NID>& new_nid) {
  // Sends the level unit to the overload for its kind; whatever is not generic is taken as unique.
  if (const GenericUnit* generic = prefab.as_generic()) return from_prefab(*generic, current_mode, new_nid);
  return from_prefab(*prefab.as_unique(), current_mode, new_nid);
}

std::shared_ptr<UnitObject> UnitObject::from_prefab(const UniqueUnit& prefab, const DifficultyModeObject* current_mode,
                                                    const std::optional<NID>& new_nid) {
  CreationSource source{&prefab, nullptr, prefab.prefab(db().units), prefab.nid};
  // Creation goes on without a record: the unit keeps its placement but gets no class, and its
  // stats are 0.
  if (!source.record) QV_ERROR("Level unit {} names no unit of the database; it is made without a character", prefab.nid);
  return create(source, current_mode, new_nid);
}

std::shared_ptr<UnitObject> UnitObject::from_prefab(const GenericUnit& prefab, const DifficultyModeObject* current_mode,
                                                    const std::optional<NID>& new_nid) {
  // The same object serves as placement and as generic source, and the record stays null.
  return create({&prefab, &prefab, nullptr, prefab.nid}, current_mode, new_nid);
}

std::shared_ptr<UnitObject> UnitObject::from_prefab(const UnitPrefab& prefab, const DifficultyModeObject* current_mode,
                                                    const std::optional<NID>& new_nid) {
  // With no placement given, create() adds no starting items or skills.
  return create({nullptr, nullptr, &prefab, prefab.nid}, current_mode, new_nid);
}

// Counts levels across promotions, with tier 1 as the base. Level 5 in a tier 2 class that
// promotes from a tier 1 class of 20 levels gives 25. A tier 0 class counts upward to 0, which it
// reaches at its maximum level.
int UnitObject::get_internal_level() const {
  const Klass* klass = class_of(*this);
  if (!klass || klass->tier == 1) return level;
  if (klass->tier == 0) return level - klass->max_level;
  int internal = level;
  for (int steps = 0; steps < kMaxPromotionSteps && klass->promotes_from; ++steps) {
    klass = db().classes.get(*klass->promotes_from);
    // A class missing from the database ends the chain, and the levels counted so far stand.
    if (!klass) break;
    internal += klass->max_level;
    // A tier 0 class still adds its levels, but nothing before it is followed.
    if (klass->tier <= 0) break;
  }
  return internal;
}

}  // namespace qv
