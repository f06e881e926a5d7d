#pragma once
// The units the info screens walk with UP and DOWN: the list an opener
// handed over, else the shown unit's living team and party mates (only
// those the player sees, when the shown unit stands on the map); units
// tagged "Tile" never.

#include <memory>
#include <vector>

namespace qv {

class GameState;
class UnitObject;
class Value;

using UnitList = std::vector<std::shared_ptr<UnitObject>>;

// A unit named by a memory entry: the unit's reference or its nid.
std::shared_ptr<UnitObject> unit_from_memory(const GameState& game, const Value& entry);

// `passed` (a list of unit entries, or nothing for the default list).
UnitList info_scroll_units(const GameState& game, const UnitObject& shown, const Value& passed);

}  // namespace qv
