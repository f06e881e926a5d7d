#pragma once
// Scalar helpers and easing curves shared by animation, camera, cursor, UI
// and AI code. Every function is pure.

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "utilities/vec2.h"

namespace qv {

// i limited to the range between the two bounds, which may come in either order.
template <class T>
constexpr T clamp(T i, std::type_identity_t<T> bound_a, std::type_identity_t<T> bound_b);

// 1 when n > 0, 0 when n == 0, otherwise -1.
template <class T>
constexpr int sign(T n);

// 16.67 ms a frame, cut toward zero: 1 -> 16, 10 -> 166, 27 -> 450.
int frames_to_ms(int num_frames);
inline int frames2ms(int num_frames) { return frames_to_ms(num_frames); }

// The nearest whole number, a half going to the even neighbour
// (2.5 -> 2, 3.5 -> 4, -0.5 -> 0): the engine's rounding of positions and
// colour channels.
double round_half_even(double d);

// t clamped to 0..1, then (b - a) * t + a.
double lerp(double a, double b, double t);
// t clamped to 0.0001..1 and skew raised to at least 0.0001; with
// r = 1 + 1/skew, (b - a) * r^(1 - 1/t) + a, clamped between a and b.
// A large skew starts fast and ends slow; skew 1 is halfway at t = 0.5.
double log_interp(double a, double b, double t, double skew = 10);
// 4t^3 below t = 0.5, else 1 - (2 - 2t)^3 / 2, scaled to a..b and clamped
// between them (t itself is not clamped).
double cubic_easing(double a, double b, double t);

// The curves applied to each pair of elements with the same t (and skew).
// The list forms stop at the end of the shorter argument.
Vec2 tlerp(Vec2 a, Vec2 b, double t);
Vec2 tlog_interp(Vec2 a, Vec2 b, double t, double skew = 10);
Vec2 tcubic_easing(Vec2 a, Vec2 b, double t);
std::vector<double> tlerp(const std::vector<double>& a, const std::vector<double>& b, double t);
std::vector<double> tlog_interp(const std::vector<double>& a, const std::vector<double>& b, double t,
                                double skew = 10);
std::vector<double> tcubic_easing(const std::vector<double>& a, const std::vector<double>& b, double t);

// A triangle pulse at the start of every period, for flickering tints:
// with c = time mod period and h = width / 2 (whole-number division),
// c / h while c < h, then 1 - (c - h) / h while c < width, then 0.
// A width below 2 (too narrow for a pulse) or a period of 0 or less gives 0
// at every time.
double model_wave(std::int64_t time, std::int64_t period, std::int64_t width);

// The weighted mean of (value, weight) pairs: sum(value * weight) /
// sum(weight); 0 when the weights sum to 0 or less.
double process_terms(const std::vector<std::pair<double, double>>& terms);

// num evenly spaced values start + step * i for i = 0..num-1, with
// step = (stop - start) / (num - 1) when the end point is included,
// (stop - start) / num when it is not. A num of 0 or less gives no values;
// a num of 1 gives just start (there is no step to take).
std::vector<double> linspace(double start, double stop, int num, bool endpoint = true);

// Whether abs(a - b) < epsilon, strictly.
bool float_eq(double a, double b, double epsilon);

// ---------------------------------------------------------------------------

template <class T>
constexpr T clamp(T i, std::type_identity_t<T> bound_a, std::type_identity_t<T> bound_b) {
  const T low = bound_a < bound_b ? bound_a : bound_b;
  const T high = bound_a < bound_b ? bound_b : bound_a;
  return i < low ? low : (high < i ? high : i);
}

template <class T>
constexpr int sign(T n) {
  if (n > T(0)) return 1;
  if (n == T(0)) return 0;
  return -1;
}

}  // namespace qv
