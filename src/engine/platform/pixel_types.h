#pragma once
// Small value types of the platform layer, all in whole pixels: the shared
// Point (x, y) and Color4 (red, green, blue, alpha) of the utilities, and a
// pixel size and rectangle.

#include "utilities/types.h"

namespace qv::engine {

using Color = Color4;
using Point = qv::Point;

struct Size {
  int w = 0, h = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace qv::engine
