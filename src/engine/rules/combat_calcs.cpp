/*
 * Keeps the one shared calculator for combat figures in the model seams and hands it to callers,
 * making a null calculator on demand when none is installed. Also looks up bonus effects by name.
 */
#include "engine/rules/combat_calcs.h"

#include <array>

#include "engine/game/model_seams.h"
#include "engine/objects/unit_object.h"

namespace qv {

namespace {
std::unique_ptr<CombatCalcs>& installed_calcs() { return model_seams().combat_calcs; }

struct NamedEffect {
  std::string_view name;
  double BonusEffects::*effect;
};
constexpr std::array<NamedEffect, 8> kEffects{{
    {"damage", &BonusEffects::damage},
    {"resist", &BonusEffects::resist},
    {"accuracy", &BonusEffects::accuracy},
    {"avoid", &BonusEffects::avoid},
    {"crit", &BonusEffects::crit},
    {"dodge", &BonusEffects::dodge},
    {"attack_speed", &BonusEffects::attack_speed},
    {"defense_speed", &BonusEffects::defense_speed},
}};
}  // namespace

// Scans the table for an exact match, so callers must test for null before applying the member
// pointer to a bonus.
double BonusEffects::*bonus_effect(std::string_view effect) {
  for (const NamedEffect& named : kEffects)
    if (named.name == effect) return named.effect;
  return nullptr;
}

// The reference lasts only until the next install_combat_calcs, which destroys the calculator
// behind it.
CombatCalcs& combat_calcs() {
  std::unique_ptr<CombatCalcs>& calcs = installed_calcs();
  if (!calcs) calcs = std::make_unique<NullCombatCalcs>();
  return *calcs;
}

void install_combat_calcs(std::unique_ptr<CombatCalcs> calcs) { installed_calcs() = std::move(calcs); }

ItemObject* resolve_weapon(const UnitObject* unit) { return unit ? unit->get_weapon().get() : nullptr; }

}  // namespace qv
