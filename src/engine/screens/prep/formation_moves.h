#pragma once
// The moves of the formation screens, each a short sequence of actions
// through the runner so that every change is logged and can be undone.

#include <memory>

#include "utilities/types.h"

namespace qv {

class GameState;
class UnitObject;

// Two units standing on the map trade tiles.
void exchange_tiles(const std::shared_ptr<UnitObject>& a, const std::shared_ptr<UnitObject>& b);

// A carried unit is let go by its carrier and stays off the map; a unit on
// the map leaves it. Either way it ends off the map and unpaired.
void lift_off(GameState& game, const std::shared_ptr<UnitObject>& unit);

// `unit` (off the map or on it) becomes the partner `leader` carries.
void pair_with(GameState& game, const std::shared_ptr<UnitObject>& unit, const std::shared_ptr<UnitObject>& leader);

}  // namespace qv
