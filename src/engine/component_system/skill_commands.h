#pragma once
// The commands that skills give a unit in its action menu: extra abilities
// (an item that a skill makes, offered beside Attack) and combat arts (an
// attack with a chosen weapon while a further skill is in force). Both are
// offered flat, by command name, or grouped by the skills' menu category
// ("_uncategorized" for a skill that names none).

#include <memory>
#include <vector>

#include "data/database/nid_map.h"

namespace qv {

class ItemObject;
class SkillObject;
class UnitObject;

// The art skill and the weapons usable with it, in inventory order.
struct CombatArt {
  std::shared_ptr<SkillObject> skill;
  std::vector<std::shared_ptr<ItemObject>> weapons;

  friend bool operator==(const CombatArt&, const CombatArt&) = default;
};

using ExtraAbilities = NidMap<std::shared_ptr<ItemObject>>;  // by the item's name
using CombatArts = NidMap<CombatArt>;                        // by the art skill's name
template <typename Commands>
using ByCategory = NidMap<Commands>;

namespace skill_system {

inline constexpr const char* kUncategorized = "_uncategorized";

// Each skill (oldest first) offers the items its components' `extra_ability`
// answer, for the components that ignore conditions or whose skill is
// active; its last `menu_category` answer (active or not) names its group.
// A later ability of a name replaces an earlier one.
ExtraAbilities get_extra_abilities(UnitObject& unit);
ByCategory<ExtraAbilities> get_categorized_extra_abilities(UnitObject& unit);

// Each active skill (oldest first) whose components' `combat_art` answer
// is true offers its art with the available weapons that its
// `weapon_filter` components accept and that have a target while the art's
// skill (named by its "combat_art" component) is in force. That trial is
// made once per art and weapon with one trial skill, applied and undone
// outside the action log; the unit and the skill registry are left as they
// were.
CombatArts get_combat_arts(UnitObject& unit);
ByCategory<CombatArts> get_categorized_combat_arts(UnitObject& unit);

// `on_activation` (`on_deactivation`) of each component of the art's skill.
void activate_combat_art(UnitObject& unit, SkillObject& skill);
void deactivate_combat_art(UnitObject& unit, SkillObject& skill);
// deactivate_combat_art for every skill of the unit, oldest first.
void deactivate_all_combat_arts(UnitObject& unit);

}  // namespace skill_system

}  // namespace qv
