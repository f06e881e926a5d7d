#pragma once
// Where support points come from: the end of a chapter, the end of a
// team's phase or of one unit's turn, a combat, an interaction and a
// pair-up. Each gives nothing unless the game variable "_supports" is set;
// each gain goes through support_changes().

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "utilities/types.h"

namespace qv {

class UnitObject;

using UnitNidPair = std::pair<NID, NID>;

void increment_end_chapter_supports();
// The pairs (as the database names them) that gained.
std::vector<UnitNidPair> increment_team_end_turn_supports(const NID& team = "player");
std::vector<UnitNidPair> increment_unit_end_turn_supports(const UnitObject& unit);
// (combatant, partner) of each pair that gained.
std::vector<UnitNidPair> increment_end_combat_supports(const UnitObject& combatant,
                                                       const UnitObject* target = nullptr);
bool increment_interact_supports(const UnitObject& combatant, const UnitObject& target);
bool increment_pairup_supports(const UnitObject& combatant, const UnitObject& partner);
// Every database pair of exactly these two gains the constant's value.
bool increment_supports(const UnitObject& combatant, const UnitObject& partner, std::string_view constant);

}  // namespace qv
