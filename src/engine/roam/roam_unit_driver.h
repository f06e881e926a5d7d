#pragma once
// RoamUnitDriver: what a free-roam screen offers the actions that change a
// unit's free-roam AI (whether it drives a unit with its roam AI, and
// taking one on or letting it go) and the map's unit sprites (the roaming
// unit and the talk and visit markers). The free-roam screen implements it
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

  // What the map's unit sprites show: the unit the player roams with (or
  // null), whether a talk partner is within reach, whether the roaming
  // unit stands in a region it can visit.
  virtual const UnitObject* roaming_unit() const { return nullptr; }
  virtual bool talk_partner_near() const { return false; }
  virtual bool visit_region_found() const { return false; }
};

// The drivers among the stack's states named "free_roam", bottom first.
std::vector<RoamUnitDriver*> free_roam_drivers(const StateMachine& stack);

}  // namespace qv
