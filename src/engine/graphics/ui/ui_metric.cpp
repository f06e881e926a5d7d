/*
 * Lengths from callers are read into whole-number metrics, and arithmetic is done on them. Reading
 * and arithmetic treat bad values differently: parse turns unreadable or out-of-range text and
 * numbers into 0 pixels, while arithmetic throws UIError for mixed kinds, a zero divisor or a
 * scaled value that does not fit an int. They also round differently: parse takes plain numbers to
 * the nearest whole pixel, whereas the double constructor, which the number operators go through,
 * cuts toward zero.
 */
#include "engine/graphics/ui/ui_metric.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "engine/graphics/ui/ui_error.h"
#include "utilities/math_utils.h"

namespace qv::ui_framework {

namespace {

constexpr std::string_view kWhitespace = " \t\n\r\f\v";

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(kWhitespace);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kWhitespace);
  return text.substr(first, last - first + 1);
}

// A whole number as a decimal integer literal reads it: optional blanks
// around, an optional sign, digits only.
std::optional<int> read_whole(std::string_view text) {
  text = trimmed(text);
  // from_chars accepts a leading minus but no leading plus, so the plus has to go first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Stopping before the end of the text counts as failure, so "12.5" is refused rather than read
  // as 12. A value too large for int sets the error.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A decimal number ("12.5", "-3", "1e2"); hexadecimal and non-finite
// values are not numbers here.
std::optional<double> read_decimal(std::string_view text) {
  text = trimmed(text);
  if (text.empty() || text.find_first_of("xX") != std::string_view::npos) return std::nullopt;
  // strtod needs a terminated string, which a string_view does not promise.
  const std::string copy(text);
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
  // spoil a good number.
  errno = 0;
  const double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The nearest whole number (halves to even) as a pixel metric; a number out
// of range reads as 0 pixels like any other unreadable length.
UIMetric rounded_pixels(double number) {
  if (!std::isfinite(number)) return UIMetric::pixels(0);
  const double rounded = round_half_even(number);
  // The range is tested after rounding, so 2147483647.4 still fits.
  if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
    return UIMetric::pixels(0);
  return UIMetric::pixels(static_cast<int>(rounded));
}

// Converting a double outside int's range is undefined behaviour, so the test comes before the
// cast. NaN and infinities throw as well.
int cut(double value) {
  if (!std::isfinite(value) || value < std::numeric_limits<int>::min() ||
      value > std::numeric_limits<int>::max())
    throw UIError(fmt::format("UIMetric value out of range: {}", value));
  return static_cast<int>(value);  // toward zero
}

// A percentage has no reference length here, so 50% and 50px cannot be brought to one unit.
void check_same_type(const UIMetric& a, const UIMetric& b) {
  if (a.mtype() != b.mtype()) throw UIError("UIMetrics not of same type");
}

}  // namespace

UIMetric::UIMetric(double val, MetricType mtype) : val_(cut(val)), mtype_(mtype) {}

// A metric or a text gives 0, so callers ask is_number() first to tell that from a real zero.
double MetricInput::number() const {
  if (const auto* whole = std::get_if<std::int64_t>(&value_)) return static_cast<double>(*whole);
  if (const auto* fraction = std::get_if<double>(&value_)) return *fraction;
  return 0;
}

UIMetric UIMetric::parse(const MetricInput& x) {
  if (const UIMetric* metric = x.metric()) return *metric;
  if (x.is_number()) return rounded_pixels(x.number());
  // Neither a metric nor a number leaves only the text alternative, so the pointer is not null.
  const std::string& text = *x.text();
  if (text.find("px") != std::string::npos) {
    if (text.size() < 2) return pixels(0);
    // The two characters dropped are the last ones, wherever "px" stands: "50 px" leaves "50 " and
    // reads as 50.
    return pixels(read_whole(std::string_view(text).substr(0, text.size() - 2)).value_or(0));
  }
  if (text.find('%') != std::string::npos) {
    const auto value = read_whole(std::string_view(text).substr(0, text.size() - 1));
    // A failed percentage becomes 0 pixels, not 0 percent, so adding it to a percent metric
    // throws.
    return value ? percent(*value) : pixels(0);
  }
  const auto number = read_decimal(text);
  return number ? rounded_pixels(*number) : pixels(0);
}

std::string UIMetric::to_string() const {
  return fmt::format("{}{}", val_, mtype_ == MetricType::PIXEL ? "px" : "%");
}

UIMetric operator+(const UIMetric& a, const UIMetric& b) {
  check_same_type(a, b);
  return {a.val() + b.val(), a.mtype()};
}

UIMetric operator-(const UIMetric& a, const UIMetric& b) {
  check_same_type(a, b);
  return {a.val() - b.val(), a.mtype()};
}

// A number skips parse and keeps its fraction until the sum is cut: 10px + 2.7 is 12px, but 10px +
// "2.7" is 13px because the text is first rounded to 3px.
UIMetric operator+(const UIMetric& a, const MetricInput& b) {
  if (b.is_number()) return {static_cast<double>(a.val()) + b.number(), a.mtype()};
  return a + UIMetric::parse(b);
}

UIMetric operator+(const MetricInput& a, const UIMetric& b) { return b + a; }

UIMetric operator-(const UIMetric& a, const MetricInput& b) {
  if (b.is_number()) return {static_cast<double>(a.val()) - b.number(), a.mtype()};
  return a - UIMetric::parse(b);
}

// The order of the operands matters, so this cannot hand over to the overload above: 5.5 - 3px is
// 2.5, cut to 2px.
UIMetric operator-(const MetricInput& a, const UIMetric& b) {
  if (a.is_number()) return {a.number() - static_cast<double>(b.val()), b.mtype()};
  return UIMetric::parse(a) - b;
}

UIMetric operator*(const UIMetric& a, double k) { return {static_cast<double>(a.val()) * k, a.mtype()}; }

UIMetric operator*(double k, const UIMetric& a) { return a * k; }

UIMetric operator/(const UIMetric& a, double k) {
  // Tested before the reciprocal is taken, which would otherwise be infinite. For other divisors
  // the product is cut: 7px / 2 is 3.5, so 3px.
  if (k == 0) throw UIError(fmt::format("UIMetric {} divided by zero", a.to_string()));
  return a * (1.0 / k);
}

}  // namespace qv::ui_framework
