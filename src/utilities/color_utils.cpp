/*
 * Converts colours between hex text, HSV and channels, and derives a colour from a whole number.
 * hash_to_color uses floored division to pick hue, saturation and lightness, then the HLS helpers
 * to get channels. The functions keep no state between calls.
 */
#include "utilities/color_utils.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "utilities/errors.h"
#include "utilities/math_utils.h"

namespace qv {

namespace {

constexpr double kOneThird = 1.0 / 3.0;
constexpr double kOneSixth = 1.0 / 6.0;
constexpr double kTwoThirds = 2.0 / 3.0;

// x mod 1 with the result's sign that of the divisor, as hue arithmetic needs.
double mod_one(double x) {
  double m = std::fmod(x, 1.0);
  // fmod keeps the sign of x, so -0.25 is lifted to 0.75 here.
  if (m != 0 && m < 0) m += 1.0;
  return m;
}

// One curve over the hue circle: it climbs from m1 to m2 in the first sixth, holds until a half,
// falls back by two thirds and then stays at m1.
double hls_channel(double m1, double m2, double hue) {
  hue = mod_one(hue);
  if (hue < kOneSixth) return m1 + (m2 - m1) * hue * 6.0;
  if (hue < 0.5) return m2;
  if (hue < kTwoThirds) return m1 + (m2 - m1) * (kTwoThirds - hue) * 6.0;
  return m1;
}

std::array<double, 3> hls_to_rgb(double h, double l, double s) {
  if (s == 0.0) return {l, l, l};
  const double m2 = l <= 0.5 ? l * (1.0 + s) : l + s - (l * s);
  // m1 and m2 are the lowest and highest channel levels; lightness 0.5 with saturation 0.65 gives
  // 0.175 and 0.825. Red, green and blue read the same curve a third of the circle apart.
  const double m1 = 2.0 * l - m2;
  return {hls_channel(m1, m2, h + kOneThird), hls_channel(m1, m2, h), hls_channel(m1, m2, h - kOneThird)};
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  // C++ division cuts towards zero, so -1 / 360 gives 0 and is lowered to -1.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// For a positive b the result lies in 0..b-1, so a negative hash still gives a valid index: -1 mod
// 3 is 2.
std::int64_t floor_mod(std::int64_t a, std::int64_t b) {
  return a - floor_div(a, b) * b;
}

std::uint8_t to_channel(double fraction) {
  // The clamp must precede the cast, which is undefined for a double outside the channel's range.
  return static_cast<std::uint8_t>(std::clamp(round_half_even(fraction * 255), 0.0, 255.0));
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Color3 hash_to_color(std::int64_t h) {
  static constexpr std::array<double, 3> kLevels = {0.35, 0.5, 0.65};
  const std::int64_t hue = floor_mod(h, 359);
  const double saturation = kLevels[static_cast<std::size_t>(floor_mod(floor_div(h, 360), 3))];
  // For 1000 the hue is 282 and the saturation 0.65; 650 / 360 floors to 1, so the lightness is
  // 0.5.
  const auto lightness_index = static_cast<std::int64_t>(std::floor(static_cast<double>(h) * saturation / 360));
  const double lightness = kLevels[static_cast<std::size_t>(floor_mod(lightness_index, 3))];
  const auto rgb = hls_to_rgb(static_cast<double>(hue) / 360, lightness, saturation);
  // A plain cast instead of to_channel: 160.65 becomes 160, where rounding would give 161.
  return {static_cast<std::uint8_t>(rgb[0] * 255), static_cast<std::uint8_t>(rgb[1] * 255),
          static_cast<std::uint8_t>(rgb[2] * 255)};
}

std::string color_to_hex(Color3 c) {
  return fmt::format("#{:02x}{:02x}{:02x}", c.r, c.g, c.b);
}

std::string color_to_hex(Color4 c) {
  return color_to_hex(Color3{c.r, c.g, c.b});
}

Color3 hex_to_color(std::string_view s) {
  std::string_view digits = s;
  while (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
  // Only the lower-case prefix is removed; "0X" stays and fails the length or digit check.
  if (digits.starts_with("0x")) digits.remove_prefix(2);
  if (digits.size() != 6) {
    throw ValueError(fmt::format("Not a colour of six hex digits: '{}'", s));
  }
  std::array<std::uint8_t, 3> channels{};
  for (std::size_t i = 0; i < 3; ++i) {
    const int high = hex_digit(digits[2 * i]);
    const int low = hex_digit(digits[2 * i + 1]);
    if (high < 0 || low < 0) throw ValueError(fmt::format("Not a colour of six hex digits: '{}'", s));
    channels[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return {channels[0], channels[1], channels[2]};
}

Color3 hsv2rgb(double h, double s, double v) {
  double r = v, g = v, b = v;
  if (s != 0.0) {
    const int i = static_cast<int>(h * 6.0);
    const double f = (h * 6.0) - i;
    const double p = v * (1.0 - s);
    const double q = v * (1.0 - s * f);
    const double t = v * (1.0 - s * (1.0 - f));
    // Hue 1.0 gives sector 6, which wraps to 0, the same red as hue 0; adding 6 lifts a negative
    // remainder.
    switch (((i % 6) + 6) % 6) {
      case 0: r = v, g = t, b = p; break;
      case 1: r = q, g = v, b = p; break;
      case 2: r = p, g = v, b = t; break;
      case 3: r = p, g = q, b = v; break;
      case 4: r = t, g = p, b = v; break;
      default: r = v, g = p, b = q; break;
    }
  }
  return {to_channel(r), to_channel(g), to_channel(b)};
}

HsvColor rgb2hsv(double r, double g, double b) {
  const double maxc = std::max({r, g, b});
  const double minc = std::min({r, g, b});
  const double v = maxc;
  // Greys have no hue, and leaving here avoids dividing by a zero range.
  if (minc == maxc) return {0.0, 0.0, v};
  const double range = maxc - minc;
  const double s = range / maxc;
  const double rc = (maxc - r) / range;
  const double gc = (maxc - g) / range;
  const double bc = (maxc - b) / range;
  double h;
  if (r == maxc) {
    h = bc - gc;
  } else if (g == maxc) {
    h = 2.0 + rc - bc;
  } else {
    h = 4.0 + gc - rc;
  }
  // A red maximum can give a negative hue: (255, 0, 51) has h = -0.2, which wraps to about 0.967.
  return {mod_one(h / 6.0), s, v};
}

}  // namespace qv
