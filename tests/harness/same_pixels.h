#pragma once
// Whether two pictures are the same, pixel for pixel, naming the first
// pixel that differs when they are not.

#include <gtest/gtest.h>

#include "engine/platform/surface.h"

namespace qv::test {

inline ::testing::AssertionResult same_pixels(const Surface& a, const Surface& b) {
  if (a.get_size() != b.get_size()) return ::testing::AssertionFailure() << "sizes differ";
  for (int y = 0; y < a.get_height(); ++y)
    for (int x = 0; x < a.get_width(); ++x)
      if (a.get_at(x, y) != b.get_at(x, y))
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") differs";
  return ::testing::AssertionSuccess();
}

}  // namespace qv::test
