/*
 * Turns the optional percentages and counts of the combat calculator into plain numbers that the
 * AI searches can multiply and average without testing for a missing answer.
 */
#include "engine/ai/combat_estimate.h"

#include <algorithm>

#include "engine/rules/combat_calcs.h"

namespace qv::ai_estimate {
namespace {

constexpr AttackInfo kFirstStrike{0, 0};

// The calculator answers in percent: 85 becomes 0.85, 130 is cut to 1.0, and a missing answer
// becomes 0.0.
double chance(std::optional<int> percent) { return std::clamp(percent.value_or(0) / 100.0, 0.0, 1.0); }

}  // namespace

int damage(UnitObject& unit, UnitObject& target, ItemObject* item, ItemObject* def_item, std::string_view mode,
           bool crit) {
  return combat_calcs().compute_damage(unit, target, item, def_item, mode, kFirstStrike, crit).value_or(0);
}

double accuracy(UnitObject& unit, UnitObject& target, ItemObject* item, ItemObject* def_item, std::string_view mode) {
  return chance(combat_calcs().compute_hit(unit, target, item, def_item, mode, kFirstStrike));
}

double crit_accuracy(UnitObject& unit, UnitObject& target, ItemObject* item, ItemObject* def_item,
                     std::string_view mode) {
  return chance(combat_calcs().compute_crit(unit, target, item, def_item, mode, kFirstStrike));
}

// Either figure missing makes the product 0, so 2 phases without a strike count give 0 attacks.
int attacks(UnitObject& unit, UnitObject& target, ItemObject* item, ItemObject* def_item) {
  const CombatCalcs& calcs = combat_calcs();
  const int phases = calcs.compute_attack_phases(unit, &target, item, def_item, "attack", kFirstStrike).value_or(0);
  const int strikes = calcs.compute_multiattacks(unit, &target, item, "attack", kFirstStrike).value_or(0);
  return phases * strikes;
}

// Dividing by the weights lets callers pass weights that do not add up to 1: (1.0, 60) and (0.0,
// 15) give 0.8. An empty span gives 0.
double weighted_mean(std::span<const std::pair<double, double>> terms) {
  double sum = 0.0;
  double weights = 0.0;
  for (const auto& [value, weight] : terms) {
    sum += value * weight;
    weights += weight;
  }
  return weights <= 0.0 ? 0.0 : sum / weights;
}

}  // namespace qv::ai_estimate
