#pragma once
// Ranges and targets of units and their items on the shown map.
//
// The game object holds one and never implements it; the controller
// factory makes it. The base answers the neutral value (no target) until
// the subsystem supplies its own.

#include <vector>

#include "utilities/types.h"

namespace qv {

class ItemObject;
class UnitObject;

class TargetFinder {
 public:
  virtual ~TargetFinder() = default;

  // The tiles the unit can aim at right now with the item.
  virtual std::vector<Point> get_valid_targets(UnitObject& /*unit*/, ItemObject& /*item*/) { return {}; }
};

class NoTargets final : public TargetFinder {
};

}  // namespace qv
