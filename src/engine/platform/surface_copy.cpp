#include "engine/platform/surface_copy.h"

#include <cstdint>
#include <cstring>

#include "engine/platform/surface_ops.h"

namespace qv::engine {

void copy_surface_into(const Surface& surface, Surface& into) {
  if (!into || into.get_size() != surface.get_size() ||
      into.has_per_pixel_alpha() != surface.has_per_pixel_alpha() || into.shares_pixels_with(surface)) {
    into = copy_surface(surface);
    return;
  }
  for (int y = 0; y < surface.get_height(); ++y)
    std::memcpy(into.row(y), surface.row(y), static_cast<std::size_t>(surface.get_width()) * sizeof(std::uint32_t));
  into.set_alpha(surface.get_alpha());
  into.set_colorkey(surface.get_colorkey());
}

}  // namespace qv::engine
