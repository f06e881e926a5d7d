/*
 * Turns the text of an arithmetic equation over a unit's stats into a tree of nodes and computes
 * it without the interpreter. lex cuts the text into tokens, NativeEquationBuilder turns them into
 * a flat node list by recursive descent, and Evaluator walks that list from the root for a given
 * unit. Numbers keep the interpreter's bool, int or float kind on the way, so results carry the
 * same kind. There are three ways out: OutsideSubset while parsing, which becomes an empty result
 * with a reason, NativeFallback when evaluation cannot match the interpreter, and ScriptError for
 * an error the equation itself earns, such as division by zero.
 */
#include "engine/rules/native_equation.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "engine/objects/unit_object.h"
#include "utilities/script_error.h"

namespace qv {

namespace {

// ---------------------------------------------------------------- lexing

enum class Tok : std::uint8_t { Number, Name, String, Op, End };

// The text is a view into the equation's source, so that source must outlive the tokens. A String
// token holds the part between the quotes, which is why kind has to be checked together with text.
struct Token {
  Tok kind;
  std::string_view text;
};

// Leaves the subset: the parse stops and the equation goes by the interpreter.
struct OutsideSubset {
  // Owned rather than viewed, because it is read after the tokens are gone.
  std::string reason;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// Splits the text into tokens and ends them with one End token, which the parser's lookahead
// relies on. Throws OutsideSubset on anything the subset has no token for, such as a lone "=" or a
// backslash in a string.
std::vector<Token> lex(std::string_view text) {
  static constexpr std::string_view kTwoCharOps[] = {"**", "//", "<=", ">=", "==", "!="};
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (is_digit(c) || (c == '.' && i + 1 < text.size() && is_digit(text[i + 1]))) {
      std::size_t end = i;
      while (end < text.size() && is_digit(text[end])) ++end;
      if (end < text.size() && text[end] == '.') {
        ++end;
        while (end < text.size() && is_digit(text[end])) ++end;
      }
      // The exponent is taken only when a digit follows it. In "2e" the number stops before the
      // "e", and the check below then rejects the whole form.
      if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exp = end + 1;
        if (exp < text.size() && (text[exp] == '+' || text[exp] == '-')) ++exp;
        if (exp < text.size() && is_digit(text[exp])) {
          end = exp;
          while (end < text.size() && is_digit(text[end])) ++end;
        }
      }
      // 1_000, 0x10, 1j and the like are the interpreter's.
      if (end < text.size() && (is_name_start(text[end]) || is_digit(text[end])))
        throw OutsideSubset{"number form"};
      out.push_back({Tok::Number, text.substr(i, end - i)});
      i = end;
    } else if (is_name_start(c)) {
      std::size_t end = i;
      while (end < text.size() && (is_name_start(text[end]) || is_digit(text[end]))) ++end;
      out.push_back({Tok::Name, text.substr(i, end - i)});
      i = end;
    } else if (c == '\'' || c == '"') {
      const std::size_t close = text.find(c, i + 1);
      if (close == std::string_view::npos) throw OutsideSubset{"text"};
      const std::string_view inner = text.substr(i + 1, close - i - 1);
      if (inner.find('\\') != std::string_view::npos) throw OutsideSubset{"text"};
      out.push_back({Tok::String, inner});
      i = close + 1;
    } else {
      std::size_t length = 1;
      // Two-character operators win over their first character, so "//" is one token and not two
      // divisions. At the last character substr gives a shorter view, which matches none of them.
      for (const std::string_view op : kTwoCharOps)
        if (text.substr(i, 2) == op) length = 2;
      if (length == 1 && std::string_view("()[],.+-*/%<>").find(c) == std::string_view::npos)
        throw OutsideSubset{fmt::format("character '{}'", c)};
      out.push_back({Tok::Op, text.substr(i, length)});
      i += length;
    }
  }
  out.push_back({Tok::End, {}});
  return out;
}

// ---------------------------------------------------------------- values

// A number of the subset: the interpreter's bool, int or float.
struct Num {
  // Bool and Int both live in i, with a bool as 0 or 1, so integer arithmetic takes them alike:
  // True + True adds 1 and 1 and gives Int 2. f counts only for Float.
  enum Kind : std::uint8_t { Bool, Int, Float } kind;
  std::int64_t i = 0;
  double f = 0;

  static Num of_bool(bool b) { return {Bool, b ? 1 : 0, 0}; }
  static Num of_int(std::int64_t v) { return {Int, v, 0}; }
  static Num of_float(double v) { return {Float, 0, v}; }
  bool is_float() const { return kind == Float; }
  double as_double() const { return kind == Float ? f : static_cast<double>(i); }
  bool truth() const { return kind == Float ? f != 0.0 : i != 0; }
};

constexpr std::int64_t kExactInDouble = std::int64_t{1} << 53;

// An int next to a float converts exactly only below 2**53.
double mixed_double(const Num& n) {
  // The limit itself passes: 9007199254740992 converts, while 9007199254740993 would round to its
  // neighbour and so falls back.
  if (n.kind != Num::Float && (n.i > kExactInDouble || n.i < -kExactInDouble))
    throw NativeFallback("a large int next to a float");
  return n.as_double();
}

// For errors the equation would raise in the interpreter too, worded the same way. Cases that
// merely exceed this evaluator throw NativeFallback instead.
[[noreturn]] void raise(std::string_view kind, std::string_view text) {
  const std::string message = fmt::format("{}: {}", kind, text);
  throw ScriptError(message, message);
}

[[noreturn]] void overflow() { throw NativeFallback("a 64-bit overflow"); }

// Brings the answer of another equation back into the subset. Anything but a bool, int or float,
// such as text, falls back.
Num from_value(const Value& value) {
  if (value.is_bool()) return Num::of_bool(value.as_bool());
  if (value.is_int()) return Num::of_int(value.as_int());
  if (value.is_float()) return Num::of_float(value.as_float());
  throw NativeFallback("an equation that answered no number");
}

Value to_value(const Num& n) {
  switch (n.kind) {
    case Num::Bool: return Value(n.i != 0);
    case Num::Int: return Value(n.i);
    case Num::Float: return Value(n.f);
  }
  return {};
}

// Rounds toward negative infinity where C++ cuts toward zero: -7 // 2 gives q = -3 with remainder
// -1, the signs differ, so q becomes -4. The divisor must not be 0, which arithmetic checks first.
// The lowest int over -1 has no 64-bit result.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  if (a == std::numeric_limits<std::int64_t>::min() && b == -1) overflow();
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// The remainder takes the divisor's sign: -7 % 2 starts as -1 and becomes 1, and 7 % -2 starts as
// 1 and becomes -1. A divisor of -1 is answered early because the lowest int % -1 is undefined in
// C++. The divisor must not be 0.
std::int64_t int_mod(std::int64_t a, std::int64_t b) {
  if (b == -1) return 0;
  std::int64_t r = a % b;
  if (r != 0 && ((r < 0) != (b < 0))) r += b;
  return r;
}

// The interpreter's float floor division and remainder (divmod on floats).
std::pair<double, double> float_divmod(double a, double b) {
  // For -7.5 and 2, fmod gives -1.5 and div is -3. The signs differ, so mod becomes 0.5 and div
  // becomes -4, and -4 * 2 + 0.5 is -7.5 again.
  double mod = std::fmod(a, b);
  double div = (a - mod) / b;
  if (mod != 0.0) {
    if ((b < 0) != (mod < 0)) {
      mod += b;
      div -= 1.0;
    }
  } else {
    // A zero remainder still carries the divisor's sign, so -0.0 comes out for a negative divisor.
    mod = std::copysign(0.0, b);
  }
  double floordiv;
  if (div != 0.0) {
    floordiv = std::floor(div);
    // The division above can land just under a whole number through rounding. Going up when more
    // than half is left snaps it to the nearest whole.
    if (div - floordiv > 0.5) floordiv += 1.0;
  } else {
    floordiv = std::copysign(0.0, a / b);
  }
  return {floordiv, mod};
}

// Squares and multiplies over the bits of exp, which must not be negative. For 3 ** 5 the result
// goes 1, 3, 3, 243 while base goes 3, 9, 81. An exponent of 0 gives 1, even for base 0.
Num int_pow(std::int64_t base, std::int64_t exp) {
  std::int64_t result = 1;
  while (exp > 0) {
    if (exp & 1)
      if (__builtin_mul_overflow(result, base, &result)) overflow();
    exp >>= 1;
    // Squares only while bits are left. A last square that nobody uses could overflow and throw
    // away a result that fits.
    if (exp > 0 && __builtin_mul_overflow(base, base, &base)) overflow();
  }
  return Num::of_int(result);
}

// Two ints with an exponent of 0 or more stay exact ints. Everything else goes through doubles, so
// 2 ** -1 is Float 0.5.
Num power(const Num& a, const Num& b) {
  if (!a.is_float() && !b.is_float() && b.i >= 0) return int_pow(a.i, b.i);
  const double x = mixed_double(a);
  const double y = mixed_double(b);
  if (x == 0.0 && y < 0.0) raise("ZeroDivisionError", "0.0 cannot be raised to a negative power");
  // A negative base with a fractional exponent, such as (-8) ** 0.5, has a complex answer in the
  // interpreter, which Num cannot hold.
  if (x < 0.0 && std::isfinite(y) && y != std::floor(y)) throw NativeFallback("a complex power");
  const double result = std::pow(x, y);
  // Finite operands that give an infinite result mean an overflow, which the interpreter has to
  // report. Operands that were infinite or NaN already pass through.
  if (!std::isfinite(result) && std::isfinite(x) && std::isfinite(y)) throw NativeFallback("a power out of range");
  return Num::of_float(result);
}

// Applies one binary operator. A float on either side makes it float arithmetic; otherwise it is
// 64-bit int arithmetic with every overflow checked. Pow and Div come first because they can turn
// two ints into a float.
Num arithmetic(NativeEquation::Op op, const Num& a, const Num& b) {
  using Op = NativeEquation::Op;
  const bool floats = a.is_float() || b.is_float();
  if (op == Op::Pow) return power(a, b);
  if (op == Op::Div) {
    if (floats) {
      const double y = mixed_double(b);
      if (y == 0.0) raise("ZeroDivisionError", "float division by zero");
      return Num::of_float(mixed_double(a) / y);
    }
    if (b.i == 0) raise("ZeroDivisionError", "division by zero");
    // These two calls serve only for their exception: above 2**53 the operands would be rounded
    // before the division. The result is Float even when it is whole, so 6 / 2 is 3.0.
    mixed_double(a);
    mixed_double(b);
    return Num::of_float(static_cast<double>(a.i) / static_cast<double>(b.i));
  }
  if (floats) {
    const double x = mixed_double(a);
    const double y = mixed_double(b);
    switch (op) {
      case Op::Add: return Num::of_float(x + y);
      case Op::Sub: return Num::of_float(x - y);
      case Op::Mul: return Num::of_float(x * y);
      case Op::FloorDiv:
        if (y == 0.0) raise("ZeroDivisionError", "float floor division by zero");
        return Num::of_float(float_divmod(x, y).first);
      case Op::Mod:
        if (y == 0.0) raise("ZeroDivisionError", "float modulo");
        return Num::of_float(float_divmod(x, y).second);
      default: break;
    }
  } else {
    std::int64_t r = 0;
    switch (op) {
      case Op::Add:
        if (__builtin_add_overflow(a.i, b.i, &r)) overflow();
        return Num::of_int(r);
      case Op::Sub:
        if (__builtin_sub_overflow(a.i, b.i, &r)) overflow();
        return Num::of_int(r);
      case Op::Mul:
        if (__builtin_mul_overflow(a.i, b.i, &r)) overflow();
        return Num::of_int(r);
      case Op::FloorDiv:
        if (b.i == 0) raise("ZeroDivisionError", "integer division or modulo by zero");
        return Num::of_int(floor_div(a.i, b.i));
      case Op::Mod:
        if (b.i == 0) raise("ZeroDivisionError", "integer modulo by zero");
        return Num::of_int(int_mod(a.i, b.i));
      default: break;
    }
  }
  throw NativeFallback("an unknown operator");
}

// Takes one of the six comparison operators, with Ne as the default case. Two ints compare exactly
// over the full 64 bits, while an int beyond 2**53 next to a float falls back through
// mixed_double.
bool compare(NativeEquation::Op op, const Num& a, const Num& b) {
  using Op = NativeEquation::Op;
  if (a.is_float() || b.is_float()) {
    const double x = mixed_double(a);
    const double y = mixed_double(b);
    switch (op) {
      case Op::Lt: return x < y;
      case Op::Le: return x <= y;
      case Op::Gt: return x > y;
      case Op::Ge: return x >= y;
      case Op::Eq: return x == y;
      default: return x != y;
    }
  }
  switch (op) {
    case Op::Lt: return a.i < b.i;
    case Op::Le: return a.i <= b.i;
    case Op::Gt: return a.i > b.i;
    case Op::Ge: return a.i >= b.i;
    case Op::Eq: return a.i == b.i;
    default: return a.i != b.i;
  }
}

// float to int, cut toward zero; out of range goes to the interpreter for its error.
std::int64_t float_to_int(double x) {
  // The bounds lie just inside the 64-bit range of about 9.22e18, since casting a double outside
  // it is undefined. NaN and the infinities fail the isfinite test.
  if (!std::isfinite(x) || x >= 9.2e18 || x <= -9.2e18) throw NativeFallback("a float out of int range");
  return static_cast<std::int64_t>(x);
}

// ---------------------------------------------------------------- evaluation

struct Evaluator {
  const std::vector<NativeEquation::Node>& nodes;
  const UnitObject& unit;
  const EquationCaller& calls;

  // Computes the node at index by computing its operands first. The builder adds a node after its
  // operands, so args point to smaller indexes and the recursion within one equation ends.
  Num eval(std::uint32_t index) const {
    using Op = NativeEquation::Op;
    const NativeEquation::Node& node = nodes[index];
    switch (node.op) {
      case Op::Int: return Num::of_int(node.integer);
      case Op::Float: return Num::of_float(node.real);
      case Op::Bool: return Num::of_bool(node.integer != 0);
      case Op::StatBase: {
        const int* base = unit.stats.find(node.name);
        if (base) return Num::of_int(*base);
        // A nonzero integer marks the get('X', 0) form, where a missing stat counts as 0. Without
        // the mark it is the subscript form, and a missing stat raises KeyError.
        if (node.integer != 0) return Num::of_int(0);
        raise("KeyError", fmt::format("'{}'", node.name));
      }
      case Op::StatBonus: return Num::of_int(unit.stat_bonus(node.name));
      // The index was fixed by the lookup during parsing, so calls must number the equations as
      // that lookup did.
      case Op::Call: return from_value(calls.call_index(static_cast<std::size_t>(node.integer), unit));
      case Op::Add:
      case Op::Sub:
      case Op::Mul:
      case Op::Div:
      case Op::FloorDiv:
      case Op::Mod:
      case Op::Pow: return arithmetic(node.op, eval(node.args[0]), eval(node.args[1]));
      case Op::Neg: {
        const Num a = eval(node.args[0]);
        if (a.is_float()) return Num::of_float(-a.f);
        if (a.i == std::numeric_limits<std::int64_t>::min()) overflow();
        return Num::of_int(-a.i);
      }
      case Op::Compare: {
        Num left = eval(node.args[0]);
        // A chain such as 1 < 2 < 3 compares neighbours and keeps the right value as the next left
        // one, so a middle operand is computed once. The first false pair ends it, and later
        // operands are not computed.
        for (std::size_t k = 0; k < node.comparisons.size(); ++k) {
          const Num right = eval(node.args[k + 1]);
          if (!compare(node.comparisons[k], left, right)) return Num::of_bool(false);
          left = right;
        }
        return Num::of_bool(true);
      }
      case Op::And: {
        const Num a = eval(node.args[0]);
        // The answer is an operand and not a bool: 0 and 5 gives 0, while 2 and 5 gives 5. The
        // right side is computed only when it decides, so an error in it can stay unraised. Or
        // mirrors this.
        return a.truth() ? eval(node.args[1]) : a;
      }
      case Op::Or: {
        const Num a = eval(node.args[0]);
        return a.truth() ? a : eval(node.args[1]);
      }
      case Op::Not: return Num::of_bool(!eval(node.args[0]).truth());
      // Only the chosen branch is computed, so a condition can guard a division by zero in the
      // branch it skips.
      case Op::IfElse: return eval(node.args[0]).truth() ? eval(node.args[1]) : eval(node.args[2]);
      case Op::Min:
      case Op::Max: {
        Num best = eval(node.args[0]);
        for (std::size_t k = 1; k < node.args.size(); ++k) {
          const Num next = eval(node.args[k]);
          // The comparison is strict, so the first of equal operands stays along with its kind:
          // max(1, 1.0) is Int 1.
          if (compare(node.op == Op::Min ? Op::Lt : Op::Gt, next, best)) best = next;
        }
        return best;
      }
      case Op::Abs: {
        const Num a = eval(node.args[0]);
        if (a.is_float()) return Num::of_float(std::fabs(a.f));
        if (a.i == std::numeric_limits<std::int64_t>::min()) overflow();
        return Num::of_int(a.i < 0 ? -a.i : a.i);
      }
      case Op::ToInt: {
        const Num a = eval(node.args[0]);
        return Num::of_int(a.is_float() ? float_to_int(a.f) : a.i);
      }
      case Op::ToFloat: return Num::of_float(eval(node.args[0]).as_double());
      case Op::Round: {
        const Num a = eval(node.args[0]);
        // Under the default rounding mode nearbyint sends halves to the even neighbour, as the
        // interpreter's round does: 2.5 becomes 2 and 3.5 becomes 4.
        return Num::of_int(a.is_float() ? float_to_int(std::nearbyint(a.f)) : a.i);
      }
      case Op::ToBool: return Num::of_bool(eval(node.args[0]).truth());
      default: break;
    }
    throw NativeFallback("an unknown node");
  }
};

}  // namespace

// ---------------------------------------------------------------- parsing

class NativeEquationBuilder {
 public:
  using Op = NativeEquation::Op;

  // Keeps a reference to lookup, which must outlive the builder. The tokens are owned, though
  // their texts still point into the source.
  NativeEquationBuilder(std::vector<Token> tokens, const NativeEquation::EquationLookup& lookup)
      : tokens_(std::move(tokens)), lookup_(lookup) {}

  // Parses one whole equation. It moves the finished tree out, so a builder serves for one call.
  // Tokens left over, as in "1 2", put the text outside the subset.
  NativeEquation build() {
    out_.root_ = expr();
    if (peek().kind != Tok::End) throw OutsideSubset{fmt::format("'{}'", peek().text)};
    return std::move(out_);
  }

 private:
  // Clamps to the last token, which is End, so looking ahead past the end is harmless and no
  // caller needs a bounds check.
  const Token& peek(std::size_t ahead = 0) const { return tokens_[std::min(at_ + ahead, tokens_.size() - 1)]; }
  bool at_op(std::string_view op) const { return peek().kind == Tok::Op && peek().text == op; }
  bool at_name(std::string_view name) const { return peek().kind == Tok::Name && peek().text == name; }
  void expect_op(std::string_view op) {
    if (!at_op(op)) throw OutsideSubset{fmt::format("'{}' where '{}' was expected", peek().text, op)};
    ++at_;
  }
  void expect_name(std::string_view name) {
    if (!at_name(name)) throw OutsideSubset{fmt::format("'{}' where '{}' was expected", peek().text, name)};
    ++at_;
  }
  std::string expect_string() {
    if (peek().kind != Tok::String) throw OutsideSubset{"a subscript or argument that is no text"};
    return std::string(tokens_[at_++].text);
  }

  // Returns the node's position, which stays good while the vector grows; a pointer or reference
  // to a node would not.
  std::uint32_t add(NativeEquation::Node node) {
    out_.nodes_.push_back(std::move(node));
    return static_cast<std::uint32_t>(out_.nodes_.size() - 1);
  }
  std::uint32_t add(Op op, std::vector<std::uint32_t> args) {
    NativeEquation::Node node{op};
    node.args = std::move(args);
    return add(std::move(node));
  }

  // Lowest precedence: "a if c else b". The value is read before the condition but stored after
  // it, in the order Evaluator expects. The else part calls expr again, so chained conditionals
  // group to the right.
  std::uint32_t expr() {
    const std::uint32_t value = disjunction();
    if (!at_name("if")) return value;
    ++at_;
    const std::uint32_t condition = disjunction();
    expect_name("else");
    const std::uint32_t other = expr();
    return add(Op::IfElse, {condition, value, other});
  }

  std::uint32_t disjunction() {
    std::uint32_t left = conjunction();
    while (at_name("or")) {
      ++at_;
      left = add(Op::Or, {left, conjunction()});
    }
    return left;
  }

  std::uint32_t conjunction() {
    std::uint32_t left = inversion();
    while (at_name("and")) {
      ++at_;
      left = add(Op::And, {left, inversion()});
    }
    return left;
  }

  // "not" binds looser than a comparison, so "not 1 < 2" negates the whole comparison.
  std::uint32_t inversion() {
    if (at_name("not")) {
      ++at_;
      return add(Op::Not, {inversion()});
    }
    return comparison();
  }

  // Peeks without consuming, and gives nothing when no comparison follows. "in", "is" and "not in"
  // are caught here so that the reason names them.
  std::optional<Op> comparison_op() const {
    static constexpr std::pair<std::string_view, Op> kOps[] = {{"<", Op::Lt},  {"<=", Op::Le}, {">", Op::Gt},
                                                               {">=", Op::Ge}, {"==", Op::Eq}, {"!=", Op::Ne}};
    if (peek().kind != Tok::Op) {
      if (at_name("in") || at_name("is") || (at_name("not") && peek(1).text == "in"))
        throw OutsideSubset{"'in' or 'is'"};
      return std::nullopt;
    }
    for (const auto& [text, op] : kOps)
      if (peek().text == text) return op;
    return std::nullopt;
  }

  // Gathers a whole chain into one Compare node that has one more operand than operators: 1 < 2 <
  // 3 stores three args and two comparisons. Nesting pairs instead would compare a bool with 3.
  std::uint32_t comparison() {
    const std::uint32_t first = sum();
    std::optional<Op> op = comparison_op();
    if (!op) return first;
    NativeEquation::Node node{Op::Compare};
    node.args.push_back(first);
    while (op) {
      ++at_;
      node.comparisons.push_back(*op);
      node.args.push_back(sum());
      op = comparison_op();
    }
    return add(std::move(node));
  }

  // Loops instead of recursing so that equal operators group to the left: 10 - 3 - 2 is (10 - 3) -
  // 2, which is 5.
  std::uint32_t sum() {
    std::uint32_t left = term();
    while (at_op("+") || at_op("-")) {
      const Op op = tokens_[at_++].text == "+" ? Op::Add : Op::Sub;
      left = add(op, {left, term()});
    }
    return left;
  }

  std::uint32_t term() {
    static constexpr std::pair<std::string_view, Op> kOps[] = {
        {"*", Op::Mul}, {"/", Op::Div}, {"//", Op::FloorDiv}, {"%", Op::Mod}};
    std::uint32_t left = factor();
    for (;;) {
      std::optional<Op> op;
      if (peek().kind == Tok::Op)
        for (const auto& [text, candidate] : kOps)
          if (peek().text == text) op = candidate;
      if (!op) return left;
      ++at_;
      left = add(*op, {left, factor()});
    }
  }

  // Minus sits above power, so -2 ** 2 is -(2 ** 2), which is -4.
  std::uint32_t factor() {
    if (at_op("-")) {
      ++at_;
      return add(Op::Neg, {factor()});
    }
    if (at_op("+") || at_op("~")) throw OutsideSubset{"unary operator"};
    return power();
  }

  std::uint32_t power() {
    const std::uint32_t base = primary();
    if (!at_op("**")) return base;
    ++at_;
    // The exponent is read by factor, which allows a sign, as in 2 ** -1, and groups to the right:
    // 2 ** 3 ** 2 is 2 ** 9, which is 512.
    return add(Op::Pow, {base, factor()});
  }

  std::uint32_t number() {
    // Copied because strtod and strtoll need a terminated string, which a view into the source is
    // not.
    const std::string text(tokens_[at_++].text);
    NativeEquation::Node node{Op::Int};
    if (text.find_first_of(".eE") != std::string::npos) {
      node.op = Op::Float;
      node.real = std::strtod(text.c_str(), nullptr);
      return add(std::move(node));
    }
    // Python forbids leading zeros ("012"); such a text goes to the interpreter for its error.
    if (text.size() > 1 && text[0] == '0' && text.find_first_not_of('0') != std::string::npos)
      throw OutsideSubset{"number form"};
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    node.integer = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE) throw OutsideSubset{"a number beyond 64 bits"};
    return add(std::move(node));
  }

  // Reads a bracketed list that may be empty or end in a comma, as in max(1, 2,). The caller
  // checks the count.
  std::vector<std::uint32_t> call_args() {
    expect_op("(");
    std::vector<std::uint32_t> args;
    while (!at_op(")")) {
      args.push_back(expr());
      if (!at_op(",")) break;
      ++at_;
    }
    expect_op(")");
    return args;
  }

  std::uint32_t builtin(std::string_view name) {
    static constexpr std::pair<std::string_view, Op> kBuiltins[] = {
        {"min", Op::Min},        {"max", Op::Max},     {"abs", Op::Abs},      {"int", Op::ToInt},
        {"float", Op::ToFloat}, {"round", Op::Round}, {"bool", Op::ToBool}};
    for (const auto& [text, op] : kBuiltins) {
      if (name != text) continue;
      // An equation of that name would shadow the built-in in the shared table.
      if (lookup_(name)) throw OutsideSubset{fmt::format("an equation named {}", name)};
      ++at_;
      std::vector<std::uint32_t> args = call_args();
      const bool many = op == Op::Min || op == Op::Max;
      // min and max of one argument would walk a sequence, which the subset lacks. The others take
      // exactly one, so round(x, 1) is left to the interpreter.
      if (many ? args.size() < 2 : args.size() != 1)
        throw OutsideSubset{fmt::format("{} with {} arguments", name, args.size())};
      return add(op, std::move(args));
    }
    throw OutsideSubset{fmt::format("the name {}", name)};
  }

  // unit.stats.get('X', 0) and unit.stat_bonus('X'): the stat reads of the
  // rewrite; unit.stats['X'], which raises for a missing stat, as well.
  std::uint32_t unit_read() {
    ++at_;
    expect_op(".");
    NativeEquation::Node node{Op::StatBase};
    if (at_name("stats")) {
      ++at_;
      if (at_op(".")) {
        // unit.stats.get('X', 0): a stat the unit does not hold reads as 0.
        ++at_;
        expect_name("get");
        expect_op("(");
        node.name = expect_string();
        expect_op(",");
        // Compares the spelling and not the value, so a default of 0.0 is rejected too; it would
        // make a missing stat read as a float.
        if (peek().kind != Tok::Number || peek().text != "0") throw OutsideSubset{"a stat default other than 0"};
        ++at_;
        expect_op(")");
        node.integer = 1;
      } else {
        expect_op("[");
        node.name = expect_string();
        expect_op("]");
      }
    } else if (at_name("stat_bonus")) {
      ++at_;
      node.op = Op::StatBonus;
      expect_op("(");
      node.name = expect_string();
      expect_op(")");
    } else {
      throw OutsideSubset{fmt::format("unit.{}", peek().text)};
    }
    if (at_op(".") || at_op("[") || at_op("(")) throw OutsideSubset{"a read of a stat's member"};
    return add(std::move(node));
  }

  // equations['X'](equations, unit): a call of another compiled equation.
  std::uint32_t equation_call() {
    ++at_;
    expect_op("[");
    const std::string nid = expect_string();
    expect_op("]");
    expect_op("(");
    expect_name("equations");
    expect_op(",");
    expect_name("unit");
    expect_op(")");
    // Resolved while parsing, so the called equation must be known to the lookup by then.
    // Evaluation uses the number alone.
    const std::optional<std::size_t> index = lookup_(nid);
    if (!index) throw OutsideSubset{fmt::format("no compiled equation {}", nid)};
    NativeEquation::Node node{Op::Call};
    node.integer = static_cast<std::int64_t>(*index);
    if (at_op(".") || at_op("[") || at_op("(")) throw OutsideSubset{"a read of an equation's member"};
    return add(std::move(node));
  }

  std::uint32_t primary() {
    const Token& token = peek();
    if (token.kind == Tok::Number) return number();
    if (token.kind == Tok::Op && token.text == "(") {
      ++at_;
      // Brackets add no node of their own; the shape of the tree holds the grouping. They do end a
      // comparison chain, so (1 < 2) < 3 compares True with 3.
      const std::uint32_t inner = expr();
      expect_op(")");
      if (at_op(".") || at_op("[") || at_op("(")) throw OutsideSubset{"a member of a bracketed value"};
      return inner;
    }
    if (token.kind == Tok::Name) {
      if (token.text == "True" || token.text == "False") {
        NativeEquation::Node node{Op::Bool};
        node.integer = token.text == "True";
        ++at_;
        return add(std::move(node));
      }
      if (token.text == "unit") return unit_read();
      if (token.text == "equations") return equation_call();
      // Any other name must be one of the built-ins; a bare stat name is rejected there.
      return builtin(token.text);
    }
    throw OutsideSubset{token.kind == Tok::String ? "text" : fmt::format("'{}'", token.text)};
  }

  std::vector<Token> tokens_;
  const NativeEquation::EquationLookup& lookup_;
  std::size_t at_ = 0;
  NativeEquation out_;
};

// Gives the compiled equation, or nothing with reason filled in. On success reason is left
// untouched. The text must last until the call returns, since the tokens view it; nodes keep what
// they need in their own fields.
std::optional<NativeEquation> NativeEquation::parse(std::string_view text, const EquationLookup& lookup,
                                                    std::string& reason) {
  try {
    return NativeEquationBuilder(lex(text), lookup).build();
  } catch (const OutsideSubset& outside) {
    reason = outside.reason;
    return std::nullopt;
  }
}

// Leaves the tree unchanged, so one parsed equation can serve many units. ScriptError and
// NativeFallback pass through to the caller.
Value NativeEquation::evaluate(const UnitObject& unit, const EquationCaller& calls) const {
  return to_value(Evaluator{nodes_, unit, calls}.eval(root_));
}

}  // namespace qv
