#pragma once
// The combat figures the AI weighs, read through the installed combat
// calculator with the attack information (0, 0). A figure the calculator
// does not answer reads as 0; fractions are clamped to 0..1.

#include <string_view>
#include <utility>
#include <span>

namespace qv {

class ItemObject;
class UnitObject;

namespace ai_estimate {

// One strike's damage of `unit` on `target` with `item` against the
// target's `def_item`, on the side `mode`; 0 when there is none.
int damage(UnitObject& unit, UnitObject& target, ItemObject* item, ItemObject* def_item, std::string_view mode,
           bool crit = false);
// The hit (crit) chance as a fraction, clamped to 0..1.
double accuracy(UnitObject& unit, UnitObject& target, ItemObject* item, ItemObject* def_item, std::string_view mode);
double crit_accuracy(UnitObject& unit, UnitObject& target, ItemObject* item, ItemObject* def_item,
                     std::string_view mode);
// Attack phases times strikes per phase, on the attacking side.
int attacks(UnitObject& unit, UnitObject& target, ItemObject* item, ItemObject* def_item);

// The sum of value x weight over the sum of the weights; 0 when the
// weights sum to 0 or less.
double weighted_mean(std::span<const std::pair<double, double>> terms);

}  // namespace ai_estimate
}  // namespace qv
