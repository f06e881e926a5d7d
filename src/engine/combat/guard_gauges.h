#pragma once
// The guard gauges after a strike under the pair-up rules, changed at once
// rather than among the phase's actions: a full gauge on the target empties,
// otherwise a target carrying a traveler gains its increment; a striker
// carrying one gains its own.

#include <memory>

namespace qv {

class UnitObject;

void settle_guard_gauges(const std::shared_ptr<UnitObject>& striker, const std::shared_ptr<UnitObject>& target);

}  // namespace qv
