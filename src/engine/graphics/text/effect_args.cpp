/*
 * Turns the text of a tag's value into a typed value and back, and matches named values against
 * the argument list of an effect. Parsing tries a whole number, then a fraction, then keeps the
 * text, and the variant's alternative records which one fitted. Binding checks that alternative
 * and converts nothing, so effect_arg_number is there to read either numeric alternative as a
 * double.
 */
#include "engine/graphics/text/effect_args.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>

namespace qv {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// An optional sign, then digits with an optional point (at least one digit
// around it), then an optional exponent; true also for plain digits.
bool looks_like_number(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exponent = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++exponent;
    // A bare "1e" or "1e+" is no number and stays a text.
    if (exponent == 0) return false;
  }
  // Anything left over, as the "px" of "3.5px", makes the whole value a text.
  return i == s.size();
}

bool is_whole_number(std::string_view s) {
  std::size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
  // Ends both an empty text and a lone sign, so parse_effect_arg may read text[0] once this check
  // has passed.
  if (i == s.size()) return false;
  for (; i < s.size(); ++i)
    if (!is_digit(s[i])) return false;
  return true;
}

std::string_view kind_text(ArgKind kind) {
  switch (kind) {
    case ArgKind::WholeNumber:
      return "a whole number";
    case ArgKind::Number:
      return "a number";
    case ArgKind::PositiveWholeNumber:
      return "a whole number of at least 1";
    case ArgKind::Any:
      break;
  }
  return "a value";
}

bool fits(ArgKind kind, const EffectArg& value) {
  switch (kind) {
    case ArgKind::WholeNumber:
      return std::holds_alternative<std::int64_t>(value);
    case ArgKind::Number:
      // Either numeric alternative passes unconverted, so an argument of this kind can arrive
      // holding an int64.
      return !std::holds_alternative<std::string>(value);
    case ArgKind::PositiveWholeNumber:
      return std::holds_alternative<std::int64_t>(value) && std::get<std::int64_t>(value) >= 1;
    case ArgKind::Any:
      return true;
  }
  return false;
}

}  // namespace

EffectArg parse_effect_arg(std::string_view text) {
  if (is_whole_number(text)) {
    std::int64_t whole = 0;
    // std::from_chars takes a minus sign but no plus, so a plus is stepped over: "+4" is read from
    // its "4".
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), whole);
    // Digits too large for an int64 fall through to the next test, which plain digits also pass:
    // "9223372036854775808" becomes a double.
    if (ec == std::errc() && end == text.data() + text.size()) return whole;
  }
  if (looks_like_number(text)) {
    double number = 0;
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), number);
    // A value outside the range of a double, such as "1e999", fails here and is kept as text.
    if (ec == std::errc() && end == text.data() + text.size()) return number;
  }
  return std::string(text);
}

std::string effect_arg_text(const EffectArg& value) {
  if (const auto* whole = std::get_if<std::int64_t>(&value)) return std::to_string(*whole);
  if (const auto* number = std::get_if<double>(&value)) {
    // The "n" in the search below leaves "inf" and "nan" without an added point.
    std::string text = fmt::format("{}", *number);
    // A fraction that prints like a whole number keeps its point, so it
    // reads back as a fraction.
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
  }
  return std::get<std::string>(value);
}

double effect_arg_number(const EffectArg& value) {
  if (const auto* whole = std::get_if<std::int64_t>(&value)) return static_cast<double>(*whole);
  if (const auto* number = std::get_if<double>(&value)) return *number;
  return 0.0;
}

std::vector<EffectArg> bind_effect_args(std::span<const ArgSpec> specs, const EffectArgs& args) {
  // One slot per spec, in spec order; an empty slot means the argument was not given, which
  // decides between default and error below.
  std::vector<std::optional<EffectArg>> bound(specs.size());
  for (const auto& [name, value] : args) {
    std::size_t at = 0;
    while (at < specs.size() && specs[at].name != name) ++at;
    if (at == specs.size()) throw EffectArgumentError(fmt::format("unexpected argument \"{}\"", name));
    if (!fits(specs[at].kind, value))
      throw EffectArgumentError(
          fmt::format("argument \"{}\" must be {}, not {}", name, kind_text(specs[at].kind), effect_arg_text(value)));
    // A repeated name overwrites the earlier value, so "idx=1 idx=2" binds 2, though both values
    // are checked.
    bound[at] = value;
  }
  std::vector<EffectArg> values;
  values.reserve(specs.size());
  // Runs after every given argument has been checked, so an unknown name or wrong kind is reported
  // before a missing argument. The result has one value per spec, so callers can index it by the
  // spec's position.
  for (std::size_t i = 0; i < specs.size(); ++i) {
    if (!bound[i] && !specs[i].fallback)
      throw EffectArgumentError(fmt::format("missing argument \"{}\"", specs[i].name));
    values.push_back(bound[i] ? *bound[i] : *specs[i].fallback);
  }
  return values;
}

}  // namespace qv
