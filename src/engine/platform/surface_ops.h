#pragma once
// Drawing operations of the platform layer on Surfaces: making and copying
// surfaces, views, blits and fills with every blend flag, colour keys and
// alpha, scaling, flipping, rotation, lines, pixel access, and image files.
//
// Blits and fills clip to the destination; nothing here fails for a
// position or rectangle partly or wholly outside a surface.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/blend.h"
#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"

namespace qv::engine {

// A platform call that failed (a missing image file, a failed save, no
// window); the text names the file or the call and the library's reason.
class PlatformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A new surface; negative sizes count as 0. Transparent: per-pixel alpha,
// every pixel (0, 0, 0, 0); otherwise opaque black.
Surface create_surface(Size size, bool transparent = false);
// An opaque black surface (the same as create_surface without transparency:
// surfaces do not depend on the window's format here).
Surface create_simple_surface(Size size);
// An independent copy with the same size, alpha kind, surface alpha and key.
Surface copy_surface(const Surface& surface);
// Tells a blit listener that `copy` now shows `source` whole at its
// top-left, as a copy made to be drawn in its place (not a layer of a
// picture being built) does.
void note_copied(const Surface& copy, const Surface& source);
// A new 0 x 0 transparent surface, every call its own.
Surface empty_surf();

// (x, y, w, h) clamped to a surface of the size: each edge clamped into the
// surface, crossed edges swapped.
Rect bound_subsurface(Size size, Rect rect);
// A view sharing the parent's pixels of the clamped rectangle; a new empty
// surface of its own when nothing is left.
Surface subsurface(const Surface& surface, Rect rect);

// Draws the source (or its `area`) with its top-left at pos.
//
// Blend 0: opaque sources are copied, a colour key skips its pixels, and
// per-pixel alpha and the surface alpha blend over the destination.
// With a blend flag every source pixel combines with the destination by
// the flag's arithmetic; fully transparent and colour-keyed source pixels
// are skipped, the surface alpha is not used.
void blit(Surface& dest, const Surface& source, Point pos = {0, 0},
          std::optional<Rect> area = std::nullopt, int blend = BLEND_NONE);
// As blit, with the source's centre on pos (halves rounded down).
void blit_center(Surface& dest, const Surface& source, Point pos = {120, 80},
                 std::optional<Rect> area = std::nullopt, int blend = BLEND_NONE);

// Fills the surface or the area with the colour; with a blend flag combines
// every pixel with the colour by that flag's arithmetic.
void fill(Surface& surface, Color colour, std::optional<Rect> area = std::nullopt,
          int blend = BLEND_NONE);

// Whole-surface alpha 0..255 (values outside are clamped); nothing removes it.
void set_alpha(Surface& surface, std::optional<int> alpha, bool rle = false);
// Pixels of the colour (compared by red, green and blue) become transparent;
// nothing removes the key.
void set_colorkey(Surface& surface, std::optional<Color> colour, bool rle = true);

// A straight line of the given width (pixels are set, not blended).
void draw_line(Surface& surface, Color colour, Point start, Point end, int width = 1);

Surface flip_horiz(const Surface& surface);
Surface flip_vert(const Surface& surface);
// A copy scaled to the size, nearest pixel; negative sizes count as 0.
Surface transform_scale(const Surface& surface, Size size);
// A copy turned counter-clockwise by the angle (negative turns clockwise),
// unfiltered. Multiples of 90 move pixels exactly. Other angles grow the
// copy to (|cos|w + |sin|h, |sin|w + |cos|h), cut to whole pixels; the
// added area is transparent with per-pixel alpha, else the colour key (the
// surface's own, else COLORKEY, which the copy then carries).
Surface transform_rotate(const Surface& surface, double degrees);

// Direct access to the stored pixel words of a surface. Changes act on the
// surface at once; close() is kept for callers that end their access.
class PixelArray {
 public:
  explicit PixelArray(Surface surface) : surface_(std::move(surface)) {}
  std::uint32_t get(int x, int y) const;
  void set(int x, int y, std::uint32_t word);
  // Replaces every pixel of exactly the old colour by the new one.
  void replace(Color old_colour, Color new_colour);
  void close() {}
  const Surface& surface() const { return surface_; }

 private:
  Surface surface_;
};
PixelArray make_pixel_array(const Surface& surface);

// Loads an image file (PNG, ICO, BMP...). With convert, converted to an
// opaque surface; else with convert_alpha to per-pixel alpha; else as
// stored (per-pixel alpha when the file has alpha or a transparent colour).
// Throws PlatformError naming the file when it cannot be read.
Surface image_load(const std::filesystem::path& file, bool convert = false,
                   bool convert_alpha = false);
// Writes ".png" or ".bmp" by the file name's extension; throws PlatformError
// on another extension or a failed write.
void save_surface(const Surface& surface, const std::filesystem::path& file);

// Pixels as raw bytes in a channel layout of the letters R, G, B, A (and X
// for a padding byte), such as "RGB", "RGBA", "ARGB", "BGRA"; and back.
// Throws PlatformError for an unknown layout or a byte count that does not
// fit the size.
std::vector<std::uint8_t> surf_to_raw(const Surface& surface, std::string_view layout);
Surface raw_to_surf(const std::vector<std::uint8_t>& bytes, Size size, std::string_view layout);

}  // namespace qv::engine
