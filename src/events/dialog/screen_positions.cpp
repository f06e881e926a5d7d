/*
 * Turns portrait places, given as numbers or names, into a point and a mirror flag, and maps a
 * face's x to a text box centre. Both parsing functions resolve through lookup() and finish in
 * with_mirror(), so numbers and names follow the same mirror rule.
 */
#include "events/dialog/screen_positions.h"

#include <array>
#include <optional>
#include <string_view>

namespace qv {

namespace {

struct Named {
  std::string_view name;
  int value;
};

constexpr std::array<Named, 13> kHorizontal = {{{"OffscreenLeft", -96},
                                                {"FarLeft", -24},
                                                {"LeftCorner", -16},
                                                {"Left", 0},
                                                {"MidLeft", 24},
                                                {"CenterLeft", 24},
                                                {"CenterRight", 120},
                                                {"MidRight", 120},
                                                {"LevelUpRight", 140},
                                                {"Right", 144},
                                                {"RightCorner", 160},
                                                {"FarRight", 168},
                                                {"OffscreenRight", 240}}};

constexpr std::array<Named, 3> kVertical = {{{"Top", 0}, {"Middle", 40}, {"Bottom", 80}}};

constexpr int kMirrorAtOrBelow = 24;  // "CenterLeft"

template <std::size_t N>
std::optional<int> lookup(const std::array<Named, N>& table, const ScreenCoordinate& c) {
  // Numbers pass unchanged through either table, which leaves a string for the std::get below.
  if (const int* number = std::get_if<int>(&c)) return *number;
  for (const Named& named : table)
    if (named.name == std::get<std::string>(c)) return named.value;
  return std::nullopt;
}

std::pair<Point, bool> with_mirror(Point p) { return {p, p.x <= kMirrorAtOrBelow}; }

}  // namespace

std::pair<Point, bool> parse_screen_position(const ScreenCoordinate& position) {
  // The horizontal table is tried first, so a lone number is an x. "Middle" is not in it and
  // becomes (0, 40), mirrored because x is 0.
  if (const std::optional<int> x = lookup(kHorizontal, position)) return with_mirror({*x, 80});
  return with_mirror({0, lookup(kVertical, position).value_or(0)});
}

std::pair<Point, bool> parse_screen_position(const ScreenCoordinate& x, const ScreenCoordinate& y) {
  return with_mirror({lookup(kHorizontal, x).value_or(0), lookup(kVertical, y).value_or(0)});
}

int get_desired_center(int x) {
  if (x < 48) return 8;
  if (x < 72) return 80;
  if (x < 104) return 104;
  // Must come before the test for 168: 200 gives 232 and 180 gives 152, while 104 to 168 falls
  // through to 128.
  if (x > 192) return 232;
  if (x > 168) return 152;
  return 128;
}

}  // namespace qv
