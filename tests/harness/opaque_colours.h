#pragma once
// The colours of a picture's fully opaque pixels, packed: what a test
// compares to tell which sheet a drawn digit or glyph came from.

#include <cstdint>
#include <set>

#include "engine/platform/surface.h"

namespace qv::test {

inline std::set<std::uint32_t> opaque_colours(const Surface& picture) {
  std::set<std::uint32_t> colours;
  if (!picture) return colours;
  for (int y = 0; y < picture.get_height(); ++y)
    for (int x = 0; x < picture.get_width(); ++x)
      if (picture.get_at(x, y).a == 255) colours.insert(Surface::pack(picture.get_at(x, y)));
  return colours;
}

}  // namespace qv::test
