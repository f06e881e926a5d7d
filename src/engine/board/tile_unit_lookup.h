#pragma once
// Which unit stands on a tile, for the rules that look at a unit's
// neighbours. The board will answer this from its own grid of units; until
// it does, the first registered unit on the map at that tile answers.

#include <memory>

#include "utilities/types.h"

namespace qv {

class UnitObject;

std::shared_ptr<UnitObject> unit_at_tile(Point pos);

}  // namespace qv
