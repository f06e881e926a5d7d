#pragma once
// UIMetric: a length of the UI toolkit, in whole pixels or in percent of a
// reference length, and MetricInput, what callers may give where a length
// is expected (a metric, a number, or a text such as "50px" or "50%").

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

namespace qv::ui_framework {

enum class MetricType { PIXEL = 0, PERCENTAGE = 1 };

class MetricInput;

class UIMetric {
 public:
  // The value is cut toward zero (2.7 -> 2, -2.7 -> -2).
  constexpr UIMetric() = default;
  constexpr UIMetric(int val, MetricType mtype) : val_(val), mtype_(mtype) {}
  UIMetric(double val, MetricType mtype);

  static constexpr UIMetric pixels(int val) { return {val, MetricType::PIXEL}; }
  static constexpr UIMetric percent(int val) { return {val, MetricType::PERCENTAGE}; }
  // A metric given back as it is; a number or a text read as below.
  static UIMetric parse(const MetricInput& x);

  constexpr int val() const { return val_; }
  constexpr MetricType mtype() const { return mtype_; }
  constexpr bool is_pixel() const { return mtype_ == MetricType::PIXEL; }

  // Pixels: the value whatever the reference. Percent: val * reference / 100,
  // cut toward zero (33 % of 241 is 79; -10 % of 15 is -1).
  constexpr int to_pixels(int parent_metric = 100) const {
    if (mtype_ == MetricType::PIXEL) return val_;
    return static_cast<int>(static_cast<std::int64_t>(val_) * parent_metric / 100);
  }

  // "50px" or "50%".
  std::string to_string() const;

  friend constexpr bool operator==(const UIMetric&, const UIMetric&) = default;

 private:
  int val_ = 0;
  MetricType mtype_ = MetricType::PIXEL;
};

// A length as a caller gives it. Numbers and texts are read by
// UIMetric::parse:
// - a text holding "px" anywhere: the text less its last two characters as
//   a whole number of pixels;
// - else a text holding "%": the text less its last character as a whole
//   number of percent;
// - else a decimal number (a number, or a text that reads as one) taken to
//   the nearest whole number of pixels, halves to the even neighbour
//   (12.5 -> 12, 13.5 -> 14);
// - anything unreadable ("12.5px", "50.5%", "abc") is 0 pixels, silently.
class MetricInput {
 public:
  MetricInput(UIMetric metric) : value_(metric) {}  // NOLINT: lengths convert implicitly
  MetricInput(int number) : value_(std::int64_t{number}) {}  // NOLINT
  MetricInput(long number) : value_(std::int64_t{number}) {}  // NOLINT
  MetricInput(long long number) : value_(std::int64_t{number}) {}  // NOLINT
  MetricInput(double number) : value_(number) {}  // NOLINT
  MetricInput(const char* text) : value_(std::string(text)) {}  // NOLINT
  MetricInput(std::string text) : value_(std::move(text)) {}  // NOLINT
  MetricInput(std::string_view text) : value_(std::string(text)) {}  // NOLINT

  const UIMetric* metric() const { return std::get_if<UIMetric>(&value_); }
  const std::string* text() const { return std::get_if<std::string>(&value_); }
  // Whether it is a plain number, and that number.
  bool is_number() const { return !metric() && !text(); }
  double number() const;

 private:
  std::variant<UIMetric, std::int64_t, double, std::string> value_;
};

// Arithmetic. Metrics combine only with metrics of their own kind (else
// UIError "UIMetrics not of same type"); a text operand is parsed first; a
// number keeps the metric's kind and the result is cut toward zero.
UIMetric operator+(const UIMetric& a, const UIMetric& b);
UIMetric operator-(const UIMetric& a, const UIMetric& b);
UIMetric operator+(const UIMetric& a, const MetricInput& b);
UIMetric operator+(const MetricInput& a, const UIMetric& b);
// metric - number: the value less the number; number - metric: the number
// less the value.
UIMetric operator-(const UIMetric& a, const MetricInput& b);
UIMetric operator-(const MetricInput& a, const UIMetric& b);
UIMetric operator*(const UIMetric& a, double k);
UIMetric operator*(double k, const UIMetric& a);
// The metric times the reciprocal; dividing by 0 raises UIError.
UIMetric operator/(const UIMetric& a, double k);

}  // namespace qv::ui_framework

template <>
struct std::hash<qv::ui_framework::UIMetric> {
  std::size_t operator()(const qv::ui_framework::UIMetric& m) const noexcept {
    return std::hash<std::int64_t>{}((static_cast<std::int64_t>(m.val()) << 1) |
                                     static_cast<std::int64_t>(m.mtype()));
  }
};
