#pragma once
// skill_system: every rule question about a unit's skills. One dispatcher
// per row of the skill hook table (skill_hooks.def), named after the hook
// and taking the row's arguments in order: it walks a copy of the unit's
// visible skills, oldest first, and asks each component that answers the
// hook when it ignores conditions or its skill is active (`condition`);
// for an UNCOND row it also asks `<hook>_unconditional` whatever the
// skill's activity. It combines the answers by the row's policy; a DEFAULT
// row gives its Defaults value only when no component was asked.
//
// Beside them: the activity test, greying and hiding, the lending of item
// components, and the hand-written hooks with rules of their own.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/database/nid_map.h"
#include "engine/component_system/hook_table.h"
#include "engine/component_system/hook_types.h"

namespace qv {

template <SkillHook H>
using SkillHookResult = PolicyResultT<SkillHookTraits<H>::policy, typename SkillHookTraits<H>::Answer>;

namespace skill_system {

// Whether the skill is active for the unit: false at the first of its
// components that defines `condition` and answers false (the rest are not
// asked); true otherwise. Without an item (null) the unit's equipped weapon
// stands in. Memoised per game-state epoch by the arguments as passed (with
// an item or without one), except for a skill that has no condition.
bool condition(SkillObject& skill, UnitObject& unit);
bool condition(SkillObject& skill, UnitObject& unit, ItemObject* item);

// True when the skill is inactive and carries a `grey_if_inactive` component.
bool is_grey(SkillObject& skill, UnitObject& unit);
// True when the skill carries `hidden` or `is_terrain`, or carries
// `hidden_if_inactive` while inactive.
bool hidden(SkillObject& skill, UnitObject& unit);

// The item components the unit's active skills lend to every item, newest
// lending skill first; a nid lent by a newer skill is not lent again. Empty
// for no unit or no item. A skill being tested for lending (its nid is in
// the lending guard) lends nothing to questions asked during its test.
ItemComponentList item_override(UnitObject* unit, ItemObject* item);
// The nids of the skills being tested for lending right now.
const std::set<NID>& item_override_recursion_stack();

#define QV_SKILL_HOOK(name, policy, T, params, args, flags) SkillHookResult<SkillHook::name> name params;
#include "engine/component_system/skill_hooks.def"
#undef QV_SKILL_HOOK

// The values of the DEFAULT rows when no component was asked, and the
// names of the default combat formulas.
struct Defaults {
  static bool can_select(UnitObject& unit);
  static bool check_ally(UnitObject& unit1, UnitObject* unit2);
  static bool check_enemy(UnitObject& unit1, UnitObject* unit2);
  static bool can_trade(UnitObject& unit1, UnitObject* unit2);
  static std::optional<int> num_items_offset(UnitObject&) { return 0; }
  static std::optional<int> num_accessories_offset(UnitObject&) { return 0; }
  static std::optional<Positions> witch_warp(UnitObject&) { return Positions{}; }
  static std::optional<double> exp_multiplier(UnitObject&, UnitObject*) { return 1.0; }
  static std::optional<double> enemy_exp_multiplier(UnitObject&, UnitObject*) { return 1.0; }
  static std::optional<double> wexp_multiplier(UnitObject&, UnitObject*) { return 1.0; }
  static std::optional<double> enemy_wexp_multiplier(UnitObject&, UnitObject*) { return 1.0; }
  static std::optional<std::string> change_variant(UnitObject& unit);
  static std::optional<NID> change_animation(UnitObject&) { return std::nullopt; }
  static std::optional<NID> change_ai(UnitObject& unit);
  static std::optional<NID> change_roam_ai(UnitObject& unit);
  static std::optional<int> limit_maximum_range(UnitObject&, ItemObject*) { return 1000; }
  static std::optional<NID> movement_type(UnitObject&) { return std::nullopt; }
  static Value sight_range(UnitObject&) { return 0; }
  static Value xcom_movement(UnitObject&) { return 0; }
  static Value unit_sprite_alpha_tint(UnitObject&) { return 0.0; }
  static std::optional<double> modify_buy_price(UnitObject&, ItemObject*) { return 1.0; }
  static std::optional<double> modify_sell_price(UnitObject&, ItemObject*) { return 1.0; }
  static std::optional<NID> damage_formula(UnitObject&) { return "DAMAGE"; }
  static std::optional<NID> resist_formula(UnitObject&) { return "DEFENSE"; }
  static std::optional<NID> accuracy_formula(UnitObject&) { return "HIT"; }
  static std::optional<NID> avoid_formula(UnitObject&) { return "AVOID"; }
  static std::optional<NID> crit_accuracy_formula(UnitObject&) { return "CRIT_HIT"; }
  static std::optional<NID> crit_avoid_formula(UnitObject&) { return "CRIT_AVOID"; }
  static std::optional<NID> attack_speed_formula(UnitObject&) { return "ATTACK_SPEED"; }
  static std::optional<NID> defense_speed_formula(UnitObject&) { return "DEFENSE_SPEED"; }
  static std::optional<NID> critical_multiplier_formula(UnitObject&) { return "CRIT_MULT"; }
  static std::optional<NID> critical_addition_formula(UnitObject&) { return "CRIT_ADD"; }
  static std::optional<NID> pierce_critical_multiplier_formula(UnitObject&) { return "PIERCE_CRIT"; }
};

// --- Hand-written hooks ---
// Sums of the stat's entries of the components' maps. An entry of 0 (the
// stat absent) is passed over without testing the skill's activity; any
// other counts when the component is active.
int stat_change(const UnitObject& unit, std::string_view stat_nid);
int subtle_stat_change(const UnitObject& unit, std::string_view stat_nid);
// Skill name to the summed non-zero amount of the active components that
// define stat_change but not subtle_stat_change.
NidMap<int> stat_change_contribution(const UnitObject& unit, std::string_view stat_nid);
// Sum of the stat's entries of the active growth-change components.
int growth_change(const UnitObject& unit, std::string_view stat_nid);
// The union of the tags the active components answer, in first-seen order.
std::vector<std::string> additional_tags(const UnitObject& unit);
// The answers of the active components that define the operation, each
// asked with (unit, skill), in walking order: flicker tints as
// (colour, period, width, add) tuples, and nids of contingent map
// animations that may be drawn now.
std::vector<Value> unit_sprite_flicker_tint(const UnitObject& unit);
std::vector<Value> should_draw_anim(const UnitObject& unit);

// The answer of the skill's first component that defines
// multi_desc_name_override (a name shown instead of the skill's); nothing
// when none does. Memoised per (skill, unit) until the epoch changes.
std::optional<std::string> get_multi_desc_name_override(SkillObject& skill, UnitObject* unit);

// The help pages of the skill: every component's `multi_desc(skill, unit)`
// answer, in order. Memoised per (skill, unit) until the epoch changes.
std::vector<Value> get_multi_desc(SkillObject& skill, UnitObject* unit);

// First answers: the skill's first component that defines the operation
// answers; nothing when none does. `get_text` is the short text drawn
// beside the icon, `get_cooldown` the filled fraction of a charge.
std::optional<std::string> get_text(SkillObject& skill);
std::optional<double> get_cooldown(SkillObject& skill);
std::optional<Positions> get_shape(UnitObject& unit, SkillObject& skill);
std::optional<int> get_max_shape_range(SkillObject& skill);

// Whether a component of the skill hides its icon (its activity is not
// tested), or an active one shows it.
bool get_hide_skill_icon(UnitObject& unit, SkillObject& skill);
bool get_show_skill_icon(UnitObject& unit, SkillObject& skill);

// The product, from 1, of the active components' answers.
double ai_priority_multiplier(UnitObject& unit);

// Lifecycle; no activity test.
void init(SkillObject& skill);
// The skill's own `before_add`, then every current skill's `before_gain_skill`.
void before_add(UnitObject& unit, SkillObject& skill);
// The skill's own `after_add`, then every current skill's `after_gain_skill`.
void after_add(UnitObject& unit, SkillObject& skill);
void before_remove(UnitObject& unit, SkillObject& skill);
void after_remove(UnitObject& unit, SkillObject& skill);
void after_add_from_restore(UnitObject& unit, SkillObject& skill);
void before_true_remove(UnitObject& unit, SkillObject& skill);
void after_true_remove(UnitObject& unit, SkillObject& skill);
// For one skill, component by component: `on_end_chapter` when the
// component is active, then `on_end_chapter_unconditional` whatever its
// activity.
void on_end_chapter(UnitObject& unit, SkillObject& skill);
void trigger_charge(UnitObject& unit, SkillObject& skill);
// Every component of the unit's skills, active or not, as `unit` joins
// (leaves) its partner `leader`.
void on_pairup(UnitObject& unit, UnitObject* leader);
void on_separate(UnitObject& unit, UnitObject* leader);
// What a terrain's status skill record does to a unit stepping onto it:
// every component of the record that defines `terrain_move_effect`, in
// order, with the unit, the tile and whether it ends the walk there.
void terrain_move_effect(const SkillPrefab& skill, UnitObject& unit, Point position, bool is_final_pos);

}  // namespace skill_system

}  // namespace qv
