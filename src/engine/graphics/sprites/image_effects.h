#pragma once
// Image effects: colour swaps, greying, translucency, tints, blend effects,
// resizing and flickering tints that map sprites, battle animations, menus,
// fonts and the HUD apply to pictures before drawing them.
//
// Each effect gives a new picture and leaves its input alone, unless its
// comment says "in place". Arguments are not validated: only the clamping
// a comment names happens. Grey is g = 0.298 R + 0.587 G + 0.114 B, cut to
// a whole number, with the pixel's own alpha.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"
#include "utilities/types.h"

namespace qv {

// A colour rising and falling on a fixed period, added to (or taken from)
// a picture: components hand it over as a 4-tuple in this field order.
struct FlickerTint {
  std::array<int, 3> color{};  // 0..255 each
  int period = 0;              // milliseconds
  int width = 0;               // milliseconds of the rise and fall
  bool add = true;             // false subtracts the colour
};

// Signed per-band colour offsets (change_color, blend_colors).
using ColorOffset = std::array<int, 3>;

// Colour replacements applied pair by pair in order.
using ColorMapping = std::vector<std::pair<engine::Color, engine::Color>>;

namespace image_mods {

// A copy without per-pixel alpha in which every pixel of exactly an old
// colour becomes its new colour, pair by pair (so A->B then B->C turns A
// into C).
Surface color_convert(const Surface& image, const ColorMapping& mapping);
// The same replacement in place, keeping format and alpha.
Surface& color_convert_alpha(Surface& image, const ColorMapping& mapping);
// In place: every pixel that is neither fully transparent nor the colour
// key (128, 160, 128) turns grey. The mapping is not used.
Surface& color_convert_gray(Surface& image, const ColorMapping& mapping = {});
// In place: every pixel that is not fully transparent turns grey.
Surface& make_gray(Surface& image);
// In place: as make_gray, colour-key pixels kept.
Surface& make_gray_colorkey(Surface& image);
// Battle-animation frames: the rule of make_gray_colorkey.
Surface& make_anim_gray(Surface& image);
// In place: every pixel other than the opaque colour key becomes
// (255 - R, 255 - G, 255 - B) with full alpha.
void invert_surface(Surface& image);

// Alpha scaled by a = 255 - (255 t cut), clamped to 0..255: t = 0 opaque,
// t = 1 invisible.
Surface make_translucent(const Surface& image, double t);
// The same, on the picture itself (for a buffer redrawn every frame).
void make_translucent_in_place(Surface& image, double t);
// Colours multiplied by m = 255 - alpha, clamped to 0..255: fainter for
// pictures drawn with additive blending (0 unchanged, 255 black).
Surface make_translucent_blend(const Surface& image, double alpha);
// The picture on a transparent copy, colours multiplied by
// 255 (1 - black) cut and clamped: 1.0 gives a black silhouette.
Surface make_black_colorkey(const Surface& image, double black);
// Colours raised by 255 white, cut and clamped.
Surface make_white(const Surface& image, double white);
// Each band added to its channel (a negative band subtracted), saturating;
// alpha untouched.
Surface change_color(const Surface& image, ColorOffset offset);
void change_color_in_place(Surface& image, ColorOffset offset);
// In place: change_color with the first three bands, its alpha scaled by
// the fourth, drawn over the picture. Gives the picture.
Surface& change_color_alpha(Surface& image, std::array<int, 4> colour);
// In place: a silhouette of exactly the colour with the picture's alpha,
// at the colour's alpha as opacity, drawn over the picture. Gives the
// picture.
Surface& true_tint(Surface& image, engine::Color colour);
// The colour added to (taken from) every channel; alpha unchanged.
Surface add_tint(const Surface& image, Color3 colour);
Surface sub_tint(const Surface& image, Color3 colour);
void add_tint_in_place(Surface& image, Color3 colour);
void sub_tint_in_place(Surface& image, Color3 colour);
// t clamped to 0..1; per band, band1 + (band2 - band1) t cut toward zero.
// Not clamped to 0..255, so signed offsets blend too.
ColorOffset blend_colors(ColorOffset colour1, ColorOffset colour2, double t);
// The screen blend 255 - (255 - image)(255 - colour) / 255 per colour
// channel (the platform's multiply rounding); alpha kept.
Surface screen_dodge(const Surface& image, Color3 colour);
// Scaled to (width x, height y), each cut to whole pixels.
Surface resize(const Surface& image, double x_scale, double y_scale);

// The strength (0..1) of tint `index` of `count` at `time`: each tint of a
// list rises for half its width and falls for the next half, spread evenly
// over the period. A period or width of 0 or less gives full strength; a
// width of 1 full strength for the first millisecond of each period.
double flicker_strength(const FlickerTint& tint, std::size_t index, std::size_t count, std::int64_t time);
// The tints of the list applied in order at their strengths, on a copy with
// per-pixel alpha (the input itself when the list is empty).
Surface draw_flicker_tint(const Surface& image, std::int64_t time, const std::vector<FlickerTint>& tints);

}  // namespace image_mods
}  // namespace qv
