#pragma once
// Unit rules: growth rates and level-ups, automatic levels, stat and
// growth changes (level_up.cpp); starting skills, unlocking, pairing,
// allies near, flanking, usable weapon types and weapon caps
// (unit_funcs.cpp).
//
// Stat changes are tables from every stat of the stat catalog, in catalog
// order, to a whole change. Level-up draws come from a fresh generator per
// unit and level, so the same unit at the same level under the same game
// seed always rises the same way.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/database/nid_map.h"
#include "utilities/types.h"

namespace qv {

class RegionObject;
class SkillObject;
class UnitObject;
struct UnitPrefab;

namespace unit_funcs {

using StatChanges = NidMap<int>;

// --- Growths ---
// Personal growth + the skills' growth changes + the class's growth bonus
// + the chosen difficulty's growth bonus for the unit's side.
int growth_rate(const UnitObject& unit, std::string_view stat_nid);
// The personal growth; with `alt_growth_format`, plus the class bonus.
int base_growth_rate(const UnitObject& unit, std::string_view stat_nid);
// The chosen difficulty's growth bonus for the unit's side alone.
int difficulty_growth_rate(const UnitObject& unit, std::string_view stat_nid);
// The parts of the growth rate for the info screen: "Base Value", then
// "Class Bonus" (unless `alt_growth_format`), "Difficulty Bonus" and
// "Other Bonuses", each of these three only when not 0.
NidMap<int> growth_contribution(const UnitObject& unit, std::string_view stat_nid);

// --- Level-ups ---
// The caller's method (first letter upper case, the rest lower); else the
// difficulty's growth option for a player unit; else the constant
// `enemy_leveling`, whose "Match" means the difficulty's option. An option
// still "Player Choice" (nobody chose) falls back to "Fixed" with a
// warning.
std::string get_leveling_method(const UnitObject& unit, const std::optional<std::string>& custom_method = {});
// The changes of gaining one level at `level`, each clamped so the stat
// ends between 0 and its cap. Changes nothing on the unit except the
// Dynamic method's growth points. An unknown method logs "Could not find
// level_up method matching <name>" and gives no change.
StatChanges get_next_level_up(UnitObject& unit, int level, const std::optional<std::string>& custom_method = {});
// Levels `base_level` .. `base_level` + n - 1 (or, for n < 0, subtracts
// levels `base_level` - 1 down to `base_level` + n), each computed from the
// stats the unit had before; the clamped totals are added to the base
// stats and HP and mana are filled to their maxima. Returns the totals.
StatChanges auto_level(UnitObject& unit, int base_level, int num_levels,
                       const std::optional<std::string>& custom_method = {});
// The same for n > 0 with the Fixed rule on the difficulty growth bonus
// alone; HP and mana are filled even when no level is applied.
StatChanges difficulty_auto_level(UnitObject& unit, int base_level, int num_levels);
// Adds the changes to the base stats with no cap check. With the flag, a
// risen maximum HP or mana raises the current value by as much; a current
// value above its new maximum is lowered to it.
void apply_stat_changes(UnitObject& unit, const StatChanges& changes, bool increase_current_stats = true);
void apply_growth_changes(UnitObject& unit, const StatChanges& changes);

// --- Starting skills (new skill objects owned by the unit, not added) ---
// The skills of the unit's class learned above `starting_level` and at or
// below its level, and (with `promote_skill_inheritance`) every skill of
// the classes it was promoted from, at most five promotions back. A
// "Feat" entry gives one random feat the unit lacks (with
// `generic_feats`), drawn from the growth stream.
std::vector<std::shared_ptr<SkillObject>> get_starting_skills(const UnitObject& unit, int starting_level = 0);
// The skills the unit's own record teaches above `starting_level` and at
// or below its level.
std::vector<std::shared_ptr<SkillObject>> get_personal_skills(const UnitObject& unit, const UnitPrefab& prefab,
                                                              int starting_level = 0);
// Every global skill of the catalog the unit lacks.
std::vector<std::shared_ptr<SkillObject>> get_global_skills(const UnitObject& unit);

// --- Small rules ---
// A skill says so, or an item the unit may use (multi-items opened) does.
bool can_unlock(UnitObject& unit, RegionObject& region);
bool can_pairup(const UnitObject& rescuer, const UnitObject& rescuee);
// How many other units on the map the skills call allies stand within
// `limit` tiles; 0 for a unit off the map.
int check_focus(UnitObject& unit, int limit = 3);
// Enemies on the board directly above and below, or directly left and
// right; false off the map or with no board.
bool check_flanked(UnitObject& unit);
inline bool check_flanking(UnitObject& unit) { return check_flanked(unit); }
// The class's usable weapon types, plus the skills' additions, minus the
// skills' forbidden ones.
std::set<NID> usable_wtypes(UnitObject& unit);
// Whether `weapon_type` is among usable_wtypes, without building the set.
bool can_use_wtype(UnitObject& unit, std::string_view weapon_type);
// The class entry's cap for the type (the weapon catalog's default entry
// when the class has none); a cap of 0 or none gives the requirement of
// the highest weapon rank.
int get_weapon_cap(const UnitObject& unit, std::string_view weapon_type);

// Ends the unit's turn: nothing for a unit that has finished; else fires
// "unit_wait" (the unit, its position, the first region under it, the
// flag), applies Wait through the runner, then the skills' `on_wait`.
// `actively_chosen`: the player chose Wait, rather than the turn ending by
// itself after another action.
void wait(const std::shared_ptr<UnitObject>& unit, bool actively_chosen = false);

}  // namespace unit_funcs

}  // namespace qv
