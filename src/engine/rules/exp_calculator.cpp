/*
 * Computes experience from a level difference, and decides whether a unit may still receive any.
 * The gompertz curve checks its settings before asking the offset function for the shift that
 * fixes its value at difference 0. can_give_exp turns to has_autopromote only when neither the
 * level nor the sign of the amount has settled the answer.
 */
#include "engine/rules/exp_calculator.h"

#include <cmath>

#include "data/database/database.h"
#include "engine/objects/unit_object.h"
#include "utilities/logging.h"

namespace qv {

namespace ExpCalculator {

double classical_curve_calculator(double level_diff, double exp_offset, double exp_curve, double exp_magnitude) {
  return exp_magnitude * std::exp((level_diff + exp_offset) * exp_curve);
}

double gompertz_offset_calculator(double magnitude, double min_exp, double slope, double intercept) {
  return (1.0 / slope) * std::log(-std::log((intercept - min_exp) / magnitude));
}

double gompertz_curve_calculator(double level_diff, double max_exp, double min_exp, double slope,
                                 double zero_diff_exp) {
  const double top = max_exp + 1.0;
  // Outside this range a logarithm has no value or the shift divides by 0.
  if (!(min_exp < zero_diff_exp && zero_diff_exp < top) || slope == 0.0) {
    QV_ERROR("The gompertz experience curve needs gexp_min < gexp_intercept < gexp_max + 1 and gexp_slope not 0 "
             "(gexp_max {}, gexp_min {}, gexp_slope {}, gexp_intercept {}); giving gexp_min",
             max_exp, min_exp, slope, zero_diff_exp);
    return min_exp;
  }
  // With max_exp 100, min_exp 1 and zero_diff_exp 31, magnitude is 100 and the offset takes the
  // logarithm of 0.3, about -1.204; negated, it is positive, so the outer logarithm exists. At
  // difference 0 the result is 1 + 100 × 0.3 = 31.
  const double magnitude = top - min_exp;
  const double shift = gompertz_offset_calculator(magnitude, min_exp, slope, zero_diff_exp);
  return min_exp + magnitude * std::exp(-std::exp(-slope * (level_diff - shift)));
}

}  // namespace ExpCalculator

bool has_autopromote(const UnitObject& unit) {
  const Klass* klass = unit.klass ? db().classes.get(*unit.klass) : nullptr;
  if (!klass || klass->turns_into.empty()) return false;
  if (unit.has_tag("NoAutoPromote")) return false;
  return db().constants.is_on("auto_promote") || unit.has_tag("AutoPromote");
}

bool can_give_exp(const UnitObject& unit, int exp) {
  const Klass* klass = unit.klass ? db().classes.get(*unit.klass) : nullptr;
  // Without a known class the maximum is 0 and has_autopromote answers false, so a unit of level 0
  // or more can only receive negative amounts.
  const int max_level = klass ? klass->max_level : 0;
  if (unit.level < max_level) return true;
  if (exp < 0) return true;
  return has_autopromote(unit);
}

}  // namespace qv
