#pragma once
// Surface: a 2D picture of 32-bit pixels, the engine's drawing target and
// image type.
//
// A Surface is a handle: copies of it refer to the same picture, as every
// image cache and screen of the engine shares pictures by reference.
// `engine::copy_surface` makes an independent picture; `engine::subsurface`
// makes a view whose pixels are the parent's (drawing on it changes the
// parent). A default-made Surface holds no picture and reads as 0 x 0.
//
// Pixels are stored as packed ARGB words (alpha in the top byte), whatever
// the file or window format. A surface either has per-pixel alpha or is
// opaque; an opaque surface keeps every stored alpha at 255. Either kind may
// carry a whole-surface alpha and a colour key.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/platform/pixel_types.h"

namespace qv {

class Surface {
 public:
  Surface() = default;
  // A new picture: fully transparent with per-pixel alpha, else opaque black.
  Surface(int width, int height, bool per_pixel_alpha);

  explicit operator bool() const { return impl_ != nullptr; }

  int get_width() const { return impl_ ? impl_->width : 0; }
  int get_height() const { return impl_ ? impl_->height : 0; }
  engine::Size get_size() const { return {get_width(), get_height()}; }
  bool empty() const { return get_width() == 0 || get_height() == 0; }

  bool has_per_pixel_alpha() const { return impl_ && impl_->per_pixel_alpha; }
  std::optional<std::uint8_t> get_alpha() const;
  void set_alpha(std::optional<std::uint8_t> alpha);
  std::optional<engine::Color> get_colorkey() const;
  void set_colorkey(std::optional<engine::Color> colour);

  // One pixel as a colour; outside the surface gives transparent black.
  engine::Color get_at(int x, int y) const;
  // Sets one pixel (an opaque surface keeps alpha 255); outside does nothing.
  void set_at(int x, int y, engine::Color colour);

  // The stored word of a colour on this surface, and back.
  std::uint32_t map_rgb(engine::Color colour) const;
  static engine::Color unmap_rgb(std::uint32_t word);

  // New surfaces in the display's formats: opaque (alpha dropped, colour key
  // kept) or with per-pixel alpha (colour-keyed pixels become transparent).
  Surface convert() const;
  Surface convert_alpha() const;

  // Direct pixel rows: `pitch` words from one row to the next.
  std::uint32_t* row(int y) { return impl_->pixels + static_cast<std::ptrdiff_t>(y) * impl_->pitch; }
  const std::uint32_t* row(int y) const {
    return impl_->pixels + static_cast<std::ptrdiff_t>(y) * impl_->pitch;
  }
  int pitch() const { return impl_ ? impl_->pitch : 0; }

  // Whether both handles refer to the same picture, and whether the two
  // share pixel storage (a subsurface and its parent do).
  bool same_as(const Surface& other) const { return impl_ == other.impl_; }
  bool shares_pixels_with(const Surface& other) const;

  // A view of the rectangle, cut to the surface (subsurface() is the
  // engine's clamping operation).
  Surface view(engine::Rect rect) const;

  static constexpr std::uint32_t pack(engine::Color c) {
    return (std::uint32_t{c.a} << 24) | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) |
           std::uint32_t{c.b};
  }
  static constexpr std::uint32_t ALPHA_MASK = 0xFF000000u;
  static constexpr std::uint32_t RGB_MASK = 0x00FFFFFFu;

 private:
  struct Impl {
    std::shared_ptr<std::vector<std::uint32_t>> storage;  // shared with views
    std::uint32_t* pixels = nullptr;                      // first pixel of this view
    int width = 0;
    int height = 0;
    int pitch = 0;
    bool per_pixel_alpha = false;
    std::optional<std::uint8_t> surface_alpha;
    std::optional<std::uint32_t> colorkey;  // RGB part of the key only
  };
  explicit Surface(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<Impl> impl_;

  friend class SurfaceAccess;
};

}  // namespace qv
