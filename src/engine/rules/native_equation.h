#pragma once
// NativeEquation: a rewritten equation text evaluated without the
// interpreter, for texts that stay within a small arithmetic subset:
// numbers, True/False, stat reads (`unit.stats.get('X', 0)`,
// `unit.stats['X']`, `unit.stat_bonus('X')`), equation calls
// (`equations['X'](equations, unit)`), `+ - * / // % **`, unary minus,
// chained comparisons, `and`/`or`/`not`, `x if c else y`, and `min`, `max`
// (two or more arguments), `abs`, `int`, `float`, `round` (one argument)
// and `bool`.
//
// Values follow the interpreter's rules exactly: `/` gives a fraction, `//`
// floors, `%` takes the divisor's sign, `int()` cuts toward zero, `round`
// halves to even, an int to a power of an int >= 0 stays an int, `and`/`or`
// give an operand, bools count as ints, and 1 and 1.0 stay distinct.
// Errors the interpreter would raise (a division by zero, a stat missing
// from a `unit.stats['X']` read) raise ScriptError with the interpreter's
// text. A value the subset cannot hold exactly (a 64-bit overflow, a
// complex power, a huge int next to a float) throws NativeFallback, and the
// caller evaluates that call by the interpreter instead.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/value.h"

namespace qv {

class UnitObject;

class NativeFallback : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Who answers the equation calls of a native tree: equations by index.
class EquationCaller {
 public:
  virtual Value call_index(std::size_t index, const UnitObject& unit) const = 0;

 protected:
  ~EquationCaller() = default;
};

class NativeEquation {
 public:
  // The index of the compiled equation of that nid, if any.
  using EquationLookup = std::function<std::optional<std::size_t>(std::string_view nid)>;

  // The tree of `text`, or nothing when the text leaves the subset; then
  // `reason` says where.
  static std::optional<NativeEquation> parse(std::string_view text, const EquationLookup& lookup,
                                             std::string& reason);

  Value evaluate(const UnitObject& unit, const EquationCaller& calls) const;

  enum class Op : std::uint8_t {
    Int, Float, Bool, StatBase, StatBonus, Call,
    Add, Sub, Mul, Div, FloorDiv, Mod, Pow, Neg,
    Lt, Le, Gt, Ge, Eq, Ne, Compare,
    And, Or, Not, IfElse,
    Min, Max, Abs, ToInt, ToFloat, Round, ToBool,
  };

  struct Node {
    Op op;
    std::int64_t integer = 0;  // Int; Call: equation index; StatBase: 1 when a missing stat reads 0
    double real = 0;           // Float
    std::string name;          // StatBase, StatBonus
    std::vector<std::uint32_t> args;
    std::vector<Op> comparisons;  // Compare: one per pair of operands
  };

 private:
  std::vector<Node> nodes_;
  std::uint32_t root_ = 0;

  friend class NativeEquationBuilder;
};

}  // namespace qv
