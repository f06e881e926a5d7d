/*
 * Computes easing curves, rounding, a repeating pulse, averages and spacings from plain arguments,
 * keeping no state between calls. The scalar curves hold the formulas, and the Vec2 and list forms
 * apply them element by element, so a change to a scalar curve reaches both.
 */
#include "utilities/math_utils.h"

#include <algorithm>
#include <cmath>

namespace qv {

int frames_to_ms(int num_frames) {
  return static_cast<int>(16.67 * num_frames);
}

double round_half_even(double d) {
  const double floor = std::floor(d);
  const double diff = d - floor;
  if (diff < 0.5) return floor;
  if (diff > 0.5) return floor + 1;
  // An exact half goes to whichever neighbour is even: -2.5 has floor -3, whose fmod is -1 rather
  // than 0, so the result is -2.
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

double lerp(double a, double b, double t) {
  t = clamp(t, 0.0, 1.0);
  return (b - a) * t + a;
}

double log_interp(double a, double b, double t, double skew) {
  // Keeps 1 / t finite. At t = 0 and skew 10 the power is 1.1^-9999, which underflows to 0 and
  // leaves a.
  t = clamp(t, 0.0001, 1.0);
  skew = std::max(skew, 0.0001);
  const double r = 1 + 1 / skew;
  const double value = (b - a) * std::pow(r, 1 - 1 / t) + a;
  // clamp takes its bounds in either order, so a falling range (a above b) works too.
  return clamp(value, a, b);
}

double cubic_easing(double a, double b, double t) {
  // Both halves give 0.5 at t = 0.5, so the curve has no jump there.
  const double r = t < 0.5 ? 4 * t * t * t : 1 - std::pow(2 - 2 * t, 3) / 2;
  return clamp((b - a) * r + a, a, b);
}

Vec2 tlerp(Vec2 a, Vec2 b, double t) {
  return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
}

Vec2 tlog_interp(Vec2 a, Vec2 b, double t, double skew) {
  return {log_interp(a.x, b.x, t, skew), log_interp(a.y, b.y, t, skew)};
}

Vec2 tcubic_easing(Vec2 a, Vec2 b, double t) {
  return {cubic_easing(a.x, b.x, t), cubic_easing(a.y, b.y, t)};
}

namespace {

template <class Curve>
std::vector<double> elementwise(const std::vector<double>& a, const std::vector<double>& b, Curve curve) {
  const std::size_t n = std::min(a.size(), b.size());
  std::vector<double> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) out.push_back(curve(a[i], b[i]));
  return out;
}

}  // namespace

std::vector<double> tlerp(const std::vector<double>& a, const std::vector<double>& b, double t) {
  return elementwise(a, b, [t](double x, double y) { return lerp(x, y, t); });
}

std::vector<double> tlog_interp(const std::vector<double>& a, const std::vector<double>& b, double t,
                                double skew) {
  return elementwise(a, b, [t, skew](double x, double y) { return log_interp(x, y, t, skew); });
}

std::vector<double> tcubic_easing(const std::vector<double>& a, const std::vector<double>& b, double t) {
  return elementwise(a, b, [t](double x, double y) { return cubic_easing(x, y, t); });
}

double model_wave(std::int64_t time, std::int64_t period, std::int64_t width) {
  if (width < 2 || period <= 0) return 0;
  std::int64_t c = time % period;
  // The remainder takes the sign of time: -1 with period 10 gives -1, moved here to 9.
  if (c < 0) c += period;
  const std::int64_t h = width / 2;
  if (c < h) return static_cast<double>(c) / static_cast<double>(h);
  if (c < width) return 1 - static_cast<double>(c - h) / static_cast<double>(h);
  return 0;
}

double process_terms(const std::vector<std::pair<double, double>>& terms) {
  double weighted = 0;
  double weights = 0;
  for (const auto& [value, weight] : terms) {
    weighted += value * weight;
    weights += weight;
  }
  // Also keeps an empty list from dividing by 0.
  if (weights <= 0) return 0;
  return weighted / weights;
}

std::vector<double> linspace(double start, double stop, int num, bool endpoint) {
  std::vector<double> out;
  if (num <= 0) return out;
  if (num == 1) return {start};
  // num is at least 2 here, so the divisor is never 0. From 0 to 1 with num 5, the step is 0.25
  // with the end point and 0.2 without.
  const double step = (stop - start) / (endpoint ? num - 1 : num);
  out.reserve(static_cast<std::size_t>(num));
  for (int i = 0; i < num; ++i) out.push_back(start + step * i);
  return out;
}

bool float_eq(double a, double b, double epsilon) {
  // Being strict, an epsilon of 0 makes even equal values differ.
  return std::abs(a - b) < epsilon;
}

}  // namespace qv
