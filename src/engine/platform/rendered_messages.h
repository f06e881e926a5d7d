#pragma once
// The last few system-font messages as the pictures they gave, so a message
// written every frame (a placeholder screen, the frame rate) is laid out and
// rendered once. The oldest picture gives way to a new one.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"

namespace qv::engine {

class RenderedMessages {
 public:
  // The picture of the text on a surface of this size and kind, or null.
  const Surface* find(std::string_view text, Size size, bool per_pixel_alpha) const;
  const Surface& store(std::string_view text, Surface picture);
  void clear();

 private:
  struct Entry {
    std::string text;
    Surface picture;
  };
  static constexpr std::size_t kCapacity = 8;

  std::vector<Entry> entries_;
  std::size_t next_replaced_ = 0;
};

}  // namespace qv::engine
