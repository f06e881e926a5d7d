#include "engine/rules/combat_calcs.h"

#include "engine/objects/unit_object.h"

namespace qv {

namespace {
std::unique_ptr<CombatCalcs>& installed_calcs() {
  static std::unique_ptr<CombatCalcs> calcs;
  return calcs;
}
}  // namespace

CombatCalcs& combat_calcs() {
  std::unique_ptr<CombatCalcs>& calcs = installed_calcs();
  if (!calcs) calcs = std::make_unique<NullCombatCalcs>();
  return *calcs;
}

void install_combat_calcs(std::unique_ptr<CombatCalcs> calcs) { installed_calcs() = std::move(calcs); }

ItemObject* resolve_weapon(const UnitObject* unit) { return unit ? unit->get_weapon().get() : nullptr; }

}  // namespace qv
