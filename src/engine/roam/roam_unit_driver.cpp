/*
 * Collects the stacked states that both bear the name "free_roam" and implement RoamUnitDriver;
 * the pointers are borrowed and last only as long as those states.
 */
#include "engine/roam/roam_unit_driver.h"

#include "engine/core/state.h"
#include "engine/core/state_machine.h"

namespace qv {

std::vector<RoamUnitDriver*> free_roam_drivers(const StateMachine& stack) {
  std::vector<RoamUnitDriver*> drivers;
  for (const auto& state : stack.state())
    if (state && state->name() == "free_roam")
      if (auto* driver = dynamic_cast<RoamUnitDriver*>(state.get())) drivers.push_back(driver);
  return drivers;
}

}  // namespace qv
