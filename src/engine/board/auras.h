#pragma once
// Auras: a skill with an `aura` component projects its child skill onto the
// tiles around the unit holding it; every qualifying unit standing there
// holds the child (source: the aura skill's uid, kind AURA) for as long as
// both stay put. These functions keep the board's aura grid and the units'
// child skills in step as units arrive and leave and aura skills come and
// go; a load rebuilds the grid with repopulate_aura.
//
// Outside test mode a child is given and taken by performing the skill
// actions at once (their own apply), not through the runner: the change
// rides with the arrive, leave or skill change that caused it. In test mode
// (the AI trying a tile) the unit's skill list changes directly and
// nothing is logged.

#include <optional>
#include <string>
#include <vector>

#include "utilities/types.h"

namespace qv {

class GameState;
class SkillObject;
class UnitObject;

// One aura of a unit, as the map shows it.
struct AuraInfo {
  NID parent_skill;    // the aura skill's nid
  NID aura_skill_nid;  // its child's nid
  int aura_range = 0;
  std::string aura_target;
  bool show_aura = false;
  std::optional<Color3> aura_color;
};

namespace auras {

// One entry per visible skill of the unit with an `aura` component, in
// skill order; `show_aura` and the colour come from a `show_aura` component.
std::vector<AuraInfo> get_all_aura_info(const UnitObject& unit);

// Gives the unit the child of every aura covering its tile, except the
// auras it holds itself.
void pull_auras(UnitObject& unit, GameState& game, bool test = false);
// Gives `unit` the child when the target kind allows ("ally": the owner's
// `check_ally`, "enemy": its `check_enemy`, "unit": anyone) and, with the
// constant `aura_los`, the owner sees the unit's tile.
void apply_aura(UnitObject& owner, UnitObject& unit, SkillObject& child_skill, const std::string& target,
                bool test = false);
// Takes the child off the unit when it holds it from this aura (any entry,
// a shadowed one included).
void remove_aura(UnitObject& unit, SkillObject& child_skill, bool test = false);
// Marks the aura's area on the board and gives the child to the first unit
// of each tile there.
void propagate_aura(UnitObject& unit, SkillObject& skill, GameState& game);
// Marks the area only: after a load the units already hold their children.
void repopulate_aura(UnitObject& unit, SkillObject& skill, GameState& game);
// Clears the aura's tiles and takes the child off the units standing there.
void release_aura(UnitObject& unit, SkillObject& skill, GameState& game);

}  // namespace auras
}  // namespace qv
