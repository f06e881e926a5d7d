/*
 * Refreshes one picture from another in place, so that repeated copies need no allocation. Both
 * functions first test whether the target can be reused, and otherwise assign it a fresh picture,
 * which detaches it from its earlier handles.
 */
#include "engine/platform/surface_copy.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "engine/platform/surface_ops.h"

namespace qv::engine {

void copy_surface_into(const Surface& surface, Surface& into) {
  if (!into || into.get_size() != surface.get_size() ||
      into.has_per_pixel_alpha() != surface.has_per_pixel_alpha() || into.shares_pixels_with(surface)) {
    into = copy_surface(surface);
    return;
  }
  // Row by row, since either side may be a view whose pitch is wider than its width.
  for (int y = 0; y < surface.get_height(); ++y)
    std::memcpy(into.row(y), surface.row(y), static_cast<std::size_t>(surface.get_width()) * sizeof(std::uint32_t));
  into.set_alpha(surface.get_alpha());
  into.set_colorkey(surface.get_colorkey());
}

void convert_alpha_into(const Surface& surface, Surface& into) {
  // A target with a colour key is replaced too: convert_alpha() gives a picture without one, and
  // the loop below would leave the old key in place.
  if (!into || into.get_size() != surface.get_size() || !into.has_per_pixel_alpha() || into.get_colorkey() ||
      into.shares_pixels_with(surface)) {
    into = surface.convert_alpha();
    return;
  }
  const std::optional<Color> key = surface.get_colorkey();
  const std::uint32_t key_word = key ? Surface::pack(*key) & Surface::RGB_MASK : 0;
  for (int y = 0; y < surface.get_height(); ++y) {
    const std::uint32_t* src = surface.row(y);
    std::uint32_t* dst = into.row(y);
    for (int x = 0; x < surface.get_width(); ++x) {
      const std::uint32_t p = src[x];
      dst[x] = (key && (p & Surface::RGB_MASK) == key_word) ? (p & Surface::RGB_MASK) : p;
    }
  }
  into.set_alpha(surface.get_alpha());
}

}  // namespace qv::engine
