/*
 * Implements a picture as a shared record (size, pitch, alpha, colour key) that points into shared
 * pixel storage. Copying a Surface shares the record, so a new alpha or key shows through each
 * copy; view() makes a new record over the same storage, so only the pixels stay common. Reading
 * or setting one pixel by position checks the bounds first, which also covers a handle with no
 * picture, as it measures 0 x 0.
 */
#include "engine/platform/surface.h"

#include <algorithm>
#include <cstring>

namespace qv {

using engine::Color;
using engine::Rect;

Surface::Surface(int width, int height, bool per_pixel_alpha) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  auto impl = std::make_shared<Impl>();
  const std::uint32_t fill = per_pixel_alpha ? 0u : ALPHA_MASK;
  impl->storage = std::make_shared<std::vector<std::uint32_t>>(
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
  impl->pixels = impl->storage->data();
  impl->width = width;
  impl->height = height;
  impl->pitch = width;
  impl->per_pixel_alpha = per_pixel_alpha;
  impl_ = std::move(impl);
}

std::optional<std::uint8_t> Surface::get_alpha() const {
  return impl_ ? impl_->surface_alpha : std::nullopt;
}

void Surface::set_alpha(std::optional<std::uint8_t> alpha) {
  if (impl_) impl_->surface_alpha = alpha;
}

std::optional<Color> Surface::get_colorkey() const {
  if (!impl_ || !impl_->colorkey) return std::nullopt;
  // Only the RGB part is stored, so the key is given back with alpha 255.
  return unmap_rgb(*impl_->colorkey | ALPHA_MASK);
}

void Surface::set_colorkey(std::optional<Color> colour) {
  if (!impl_) return;
  if (colour)
    impl_->colorkey = pack(*colour) & RGB_MASK;
  else
    impl_->colorkey.reset();
}

Color Surface::get_at(int x, int y) const {
  if (x < 0 || y < 0 || x >= get_width() || y >= get_height()) return {0, 0, 0, 0};
  return unmap_rgb(row(y)[x]);
}

void Surface::set_at(int x, int y, Color colour) {
  if (x < 0 || y < 0 || x >= get_width() || y >= get_height()) return;
  row(y)[x] = map_rgb(colour);
}

std::uint32_t Surface::map_rgb(Color colour) const {
  const std::uint32_t word = pack(colour);
  return has_per_pixel_alpha() ? word : (word | ALPHA_MASK);
}

Color Surface::unmap_rgb(std::uint32_t word) {
  return {static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
          static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 24)};
}

Surface Surface::convert() const {
  Surface out(get_width(), get_height(), false);
  for (int y = 0; y < get_height(); ++y) {
    const std::uint32_t* src = row(y);
    std::uint32_t* dst = out.row(y);
    for (int x = 0; x < get_width(); ++x) dst[x] = src[x] | ALPHA_MASK;
  }
  if (impl_) {
    out.impl_->colorkey = impl_->colorkey;
    out.impl_->surface_alpha = impl_->surface_alpha;
  }
  return out;
}

Surface Surface::convert_alpha() const {
  Surface out(get_width(), get_height(), true);
  const std::optional<std::uint32_t> key = impl_ ? impl_->colorkey : std::nullopt;
  for (int y = 0; y < get_height(); ++y) {
    const std::uint32_t* src = row(y);
    std::uint32_t* dst = out.row(y);
    for (int x = 0; x < get_width(); ++x) {
      const std::uint32_t p = src[x];
      dst[x] = (key && (p & RGB_MASK) == *key) ? (p & RGB_MASK) : p;
    }
  }
  // The key itself is left off, since its pixels have alpha 0 by now.
  if (impl_) out.impl_->surface_alpha = impl_->surface_alpha;
  return out;
}

bool Surface::shares_pixels_with(const Surface& other) const {
  return impl_ && other.impl_ && impl_->storage == other.impl_->storage;
}

Surface Surface::view(Rect rect) const {
  // Kept inside the picture whatever the caller asks.
  rect.x = std::clamp(rect.x, 0, get_width());
  rect.y = std::clamp(rect.y, 0, get_height());
  // The size is cut after the corner has moved, and a negative x does not shorten the width: in a
  // picture 100 wide, x = -5 with w = 20 keeps all 20 columns from 0, while x = 95 with w = 20
  // leaves 5.
  rect.w = std::clamp(rect.w, 0, get_width() - rect.x);
  rect.h = std::clamp(rect.h, 0, get_height() - rect.y);
  if (!impl_) return Surface(0, 0, true);
  auto impl = std::make_shared<Impl>(*impl_);
  // The pitch stays the parent's, so rows still step through the whole picture: with a pitch of
  // 10, the corner (3, 2) lies 23 words in. The shared storage keeps these pixels alive after the
  // parent's handles are gone.
  impl->pixels = impl_->pixels + static_cast<std::ptrdiff_t>(rect.y) * impl_->pitch + rect.x;
  impl->width = rect.w;
  impl->height = rect.h;
  return Surface(std::move(impl));
}

}  // namespace qv
