#pragma once
// What one strike does, as the combat solver asks it: the striking item's
// components append actions and playback records through their strike
// methods, then the hit, critical and miss hooks add a default shake, hit
// sound, tint or miss animation wherever the components chose none. The
// actions are the caller's to apply; these hooks apply nothing.
//
// Arguments of the four hit hooks: the strike's action and playback lists,
// the striking unit and item, the struck unit (null for a tile) and its
// weapon, the struck tile, the mode ("attack", "defense" or "splash"), the
// solver's attack counters, and whether the item is the first item of its
// side in this combat (only then are a parent item's components asked).
// The numbers of "Attack Hit n" and "Critical Hit n" come from the
// engine's general generator, never from the combat stream.

#include <string_view>

#include "engine/component_system/hook_types.h"
#include "utilities/enums.h"
#include "utilities/types.h"

namespace qv {

namespace item_system {

// The target's HP plus the amounts of the list's `ChangeHP` actions on that
// very target (an HP change of anyone else, a drain for instance, is not
// counted).
int find_hp(const ActionList& actions, const UnitObject& target);

// A landed ordinary strike: each component's `on_hit`. Then, for a target
// whose projected HP is not above its HP: shake 2 and "Final Hit" when it
// is 0 or less, else shake 1 and "Attack Hit 1".."5"; a white tint.
void on_hit(ActionList& actions, PlaybackList& playback, UnitObject* unit, ItemObject* item, UnitObject* target,
            ItemObject* item2, Point target_pos, std::string_view mode, const AttackInfo& attack_info,
            bool first_item);
// As on_hit (components without `on_glancing_hit` answer with `on_hit`),
// but shake 4 and "No Damage" for a hit the target survives.
void on_glancing_hit(ActionList& actions, PlaybackList& playback, UnitObject* unit, ItemObject* item,
                     UnitObject* target, ItemObject* item2, Point target_pos, std::string_view mode,
                     const AttackInfo& attack_info, bool first_item);
// Components answer with `on_crit`, else `on_hit`. Then shake 3; with a
// target: its vibration, "Final Hit" when lethal and "Critical Hit 1" or
// "2", a white critical tint.
void on_crit(ActionList& actions, PlaybackList& playback, UnitObject* unit, ItemObject* item, UnitObject* target,
             ItemObject* item2, Point target_pos, std::string_view mode, const AttackInfo& attack_info,
             bool first_item);
// Components answer with `on_miss` only; then "Attack Miss 2" and the
// "MapMiss" animation on the target, always.
void on_miss(ActionList& actions, PlaybackList& playback, UnitObject* unit, ItemObject* item, UnitObject* target,
             ItemObject* item2, Point target_pos, std::string_view mode, const AttackInfo& attack_info,
             bool first_item);
// Each component's `after_strike`, then the parent item's own, after every
// strike of every sub-item.
void after_strike(ActionList& actions, PlaybackList& playback, UnitObject* unit, ItemObject* item, UnitObject* target,
                  ItemObject* item2, std::string_view mode, const AttackInfo& attack_info, Strike strike);

}  // namespace item_system

namespace skill_system {

// Before a critical strike: every component of the attacker's skills that
// defines `before_crit`, oldest skill first, active or not.
void before_crit(ActionList& actions, PlaybackList& playback, UnitObject& attacker, ItemObject* item,
                 UnitObject* defender, ItemObject* item2, std::string_view mode, const AttackInfo& attack_info);

}  // namespace skill_system

}  // namespace qv
