/*
 * Settles both units' guard gauges after one strike by applying gauge actions straight through the
 * runner.
 */
#include "engine/combat/guard_gauges.h"

#include "engine/actions/action_runner.h"
#include "engine/actions/rescue_pairup_actions.h"
#include "engine/objects/unit_object.h"

namespace qv {

void settle_guard_gauges(const std::shared_ptr<UnitObject>& striker, const std::shared_ptr<UnitObject>& target) {
  // Fullness is tested first, so a full gauge empties even with a traveler aboard and does not
  // also gain.
  if (target->get_guard_gauge() >= target->get_max_guard_gauge())
    action::apply(std::make_shared<SetGauge>(target, 0));
  else if (target->traveler)
    action::apply(std::make_shared<IncGauge>(target, target->get_gauge_inc()));
  if (striker->traveler) action::apply(std::make_shared<IncGauge>(striker, striker->get_gauge_inc()));
}

}  // namespace qv
