#pragma once
// Experience curves and whether a unit may still receive experience.
//
// The curves turn a level difference into an amount of experience; the
// engine's own rules do not call them, the installed components do,
// passing the project's constants. Rounding is the caller's.

#include <string_view>

#include "utilities/text_enum.h"

namespace qv {

class UnitObject;

// The curve kinds, by the texts of the constant `exp_formula`.
enum class ExpCalcType { STANDARD, GOMPERTZ };

template <>
struct TextEnumTraits<ExpCalcType> {
  static constexpr std::string_view type_name = "ExpCalcType";
  static constexpr TextEnumEntry<ExpCalcType> entries[] = {
      QV_ENUM_ENTRY(ExpCalcType, STANDARD, "standard"),
      QV_ENUM_ENTRY(ExpCalcType, GOMPERTZ, "gompertz"),
  };
};

namespace ExpCalculator {

// exp_magnitude × e^((level_diff + exp_offset) × exp_curve).
double classical_curve_calculator(double level_diff, double exp_offset, double exp_curve, double exp_magnitude);

// Rises from min_exp (far below) toward max_exp + 1 (far above) and passes
// through zero_diff_exp at a difference of 0. It has a value only when
// min_exp < zero_diff_exp < max_exp + 1 and the slope is not 0; otherwise
// an error naming the four settings is logged and min_exp is answered.
double gompertz_curve_calculator(double level_diff, double max_exp, double min_exp, double slope,
                                 double zero_diff_exp);

// The horizontal shift that puts the curve through `intercept` at a level
// difference of 0: (1 / slope) × ln(−ln((intercept − min_exp) / magnitude)).
double gompertz_offset_calculator(double magnitude, double min_exp, double slope, double intercept);

}  // namespace ExpCalculator

// (The constant `auto_promote` or the tag "AutoPromote"), the class turns
// into something, and no tag "NoAutoPromote".
bool has_autopromote(const UnitObject& unit);

// Below the class's maximum level; else a negative amount; else only when
// the unit promotes by itself.
bool can_give_exp(const UnitObject& unit, int exp);

}  // namespace qv
