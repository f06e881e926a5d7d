#pragma once
// RoamUnitDriver: what a free-roam screen offers the actions that change a
// unit's free-roam AI: whether it drives a unit with its roam AI, and
// taking one on or letting it go. The free-roam screen implements it
// beside its State; the actions find it among the stacked "free_roam"
// states.

#include <memory>
#include <vector>

namespace qv {

class StateMachine;
class UnitObject;

class RoamUnitDriver {
 public:
  virtual ~RoamUnitDriver() = default;
  virtual bool drives(const UnitObject& unit) const = 0;
  virtual void add_unit(const std::shared_ptr<UnitObject>& unit) = 0;
  virtual void remove_unit(const UnitObject& unit) = 0;
};

// The drivers among the stack's states named "free_roam", bottom first.
std::vector<RoamUnitDriver*> free_roam_drivers(const StateMachine& stack);

}  // namespace qv
