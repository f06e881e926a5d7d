#pragma once
// Giving a unit a skill as the growth screens do: the add-skill action with
// the given source, then, when a skill was made that the unit can see, a
// "GiveSkill" banner in the game's alerts and the "alert" screen.

#include <memory>
#include <string>

#include "engine/objects/source_type.h"
#include "utilities/value.h"

namespace qv {

class GameState;
class UnitObject;

void give_skill_with_banner(GameState& game, const std::shared_ptr<UnitObject>& unit, const std::string& skill_nid,
                            Value source, SourceType source_type);

}  // namespace qv
