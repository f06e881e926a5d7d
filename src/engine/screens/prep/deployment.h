#pragma once
// The deployment rules the picking and formation screens share: which
// tiles take deployed units, which units the level placed itself, how many
// deployment slots there are and how many are taken, and whether units
// deploy as paired partners.

#include <memory>
#include <optional>
#include <vector>

#include "utilities/types.h"

namespace qv {

class Database;
class GameState;
class UnitObject;

using UnitList = std::vector<std::shared_ptr<UnitObject>>;

// The project pairs units up: constant `pairup` on and
// `attack_stance_only` off.
bool pairup_rules_on(const Database& database);

bool is_formation_tile(const GameState& game, std::optional<Point> tile);

// On the map outside every formation region: placed by the level, so it
// can be neither withdrawn nor moved before the battle.
bool is_stuck(const GameState& game, const UnitObject& unit);

// The level variable "_prep_slots", else the number of formation tiles.
int slot_count(const GameState& game);

// The units of `units` standing on a formation tile and, with pair-up
// rules on, those off the map carried by a unit that stands on it.
int occupied_slots(const GameState& game, const UnitList& units);

// The unit carrying `unit`, when that carrier stands on the map.
std::shared_ptr<UnitObject> carrier_on_map(const GameState& game, const UnitObject& unit);

}  // namespace qv
