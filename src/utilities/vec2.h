#pragma once
// Vec2: a position or vector in fractions (camera positions, pixel offsets,
// the mean of several tile positions, flight directions). A whole-number
// tile position (Pos) converts to it implicitly.

#include "utilities/types.h"

namespace qv {

struct Vec2 {
  double x = 0;
  double y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(double x, double y) : x(x), y(y) {}
  constexpr Vec2(Pos p) : x(p.x), y(p.y) {}  // NOLINT: implicit on purpose

  friend constexpr bool operator==(const Vec2&, const Vec2&) = default;
};

}  // namespace qv
