/*
 * Recolours, greys, tints and fades pictures in two ways: loops over the 32-bit pixel words where
 * a pixel's own colour decides the result, and whole-picture fills with a blend mode where one
 * constant serves all pixels. Functions that take a mutable Surface& change the caller's picture,
 * so shared pictures must be copied first. Those that take a const one leave it alone and mostly
 * build on filled_copy or a copy plus the in-place variant. Strengths given as fractions are
 * turned into bytes by truncation and clamping before they reach a fill.
 */
#include "engine/graphics/sprites/image_effects.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/platform/blend.h"
#include "engine/platform/surface_ops.h"
#include "utilities/constants.h"

namespace qv::image_mods {

namespace {

using engine::Color;

// Packed without alpha, so it is compared with pixels masked by RGB_MASK and matches the key
// colour at any opacity.
constexpr std::uint32_t kColorKeyRgb =
    (std::uint32_t{COLORKEY[0]} << 16) | (std::uint32_t{COLORKEY[1]} << 8) | std::uint32_t{COLORKEY[2]};

std::uint8_t clamp_byte(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

// A whole number from a fraction, cut toward zero and held to 0..255.
std::uint8_t cut_byte(double value) {
  // The clamp comes before the cast because converting an out-of-range double to a byte is
  // undefined.
  return static_cast<std::uint8_t>(std::clamp(std::trunc(value), 0.0, 255.0));
}

std::uint32_t gray_word(std::uint32_t p) {
  const auto r = static_cast<double>((p >> 16) & 0xFFu);
  const auto g = static_cast<double>((p >> 8) & 0xFFu);
  const auto b = static_cast<double>(p & 0xFFu);
  // The weights add up to 0.999 and the sum is cut, so white (255) becomes 254. Alpha is carried
  // over unchanged.
  const auto v = static_cast<std::uint32_t>(0.298 * r + 0.587 * g + 0.114 * b);
  return (p & Surface::ALPHA_MASK) | (v << 16) | (v << 8) | v;
}

// Greys in place every pixel that is not fully transparent and, with
// keep_colorkey, does not have the colour key's colour.
Surface& gray_pixels(Surface& image, bool keep_colorkey) {
  for (int y = 0; y < image.get_height(); ++y) {
    std::uint32_t* row = image.row(y);
    for (int x = 0; x < image.get_width(); ++x) {
      const std::uint32_t p = row[x];
      if ((p >> 24) == 0) continue;
      if (keep_colorkey && (p & Surface::RGB_MASK) == kColorKeyRgb) continue;
      row[x] = gray_word(p);
    }
  }
  return image;
}

Surface filled_copy(const Surface& image, Color colour, int blend) {
  Surface out = engine::copy_surface(image);
  engine::fill(out, colour, std::nullopt, blend);
  return out;
}

// The mapping's replacements made in order, as if each were a pass of its
// own over the image (so a colour a later pair maps on is mapped on again),
// in one pass: each pixel word goes through the pairs once, and a run of
// equal words (the colour key around a sprite, a flat fill) reuses the
// answer of the run's first pixel.
void replace_colors(Surface& image, const ColorMapping& mapping) {
  if (mapping.empty()) return;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> words;
  words.reserve(mapping.size());
  // Colours become words in the image's own format once, before the loop. A pixel then matches
  // only when its whole word is equal, alpha included.
  for (const auto& [from, to] : mapping) words.emplace_back(image.map_rgb(from), image.map_rgb(to));
  const auto mapped = [&words](std::uint32_t word) {
    for (const auto& [from, to] : words)
      if (word == from) word = to;
    return word;
  };
  // The run starts from the first pixel; an empty image has no row to read, so 0 stands in and the
  // loops never run.
  std::uint32_t last_in = image.get_width() > 0 && image.get_height() > 0 ? image.row(0)[0] : 0;
  std::uint32_t last_out = mapped(last_in);
  for (int y = 0; y < image.get_height(); ++y) {
    std::uint32_t* row = image.row(y);
    for (int x = 0; x < image.get_width(); ++x) {
      if (row[x] != last_in) {
        last_in = row[x];
        last_out = mapped(last_in);
      }
      row[x] = last_out;
    }
  }
}

}  // namespace

Surface color_convert(const Surface& image, const ColorMapping& mapping) {
  // convert() gives a new picture to recolour, whereas color_convert_alpha works on the caller's
  // own.
  Surface out = image.convert();
  replace_colors(out, mapping);
  return out;
}

Surface& color_convert_alpha(Surface& image, const ColorMapping& mapping) {
  replace_colors(image, mapping);
  return image;
}

Surface& color_convert_gray(Surface& image, const ColorMapping& /*mapping*/) { return gray_pixels(image, true); }
Surface& make_gray(Surface& image) { return gray_pixels(image, false); }
// Key-coloured pixels keep their exact colour; greyed, they would no longer match the colour key
// and would show.
Surface& make_gray_colorkey(Surface& image) { return gray_pixels(image, true); }
Surface& make_anim_gray(Surface& image) { return gray_pixels(image, true); }

// Pixels equal to the key are left alone so they stay transparent. Every other pixel comes out
// opaque with its colour bands flipped: (10, 20, 30) becomes (245, 235, 225).
void invert_surface(Surface& image) {
  const std::uint32_t key = image.map_rgb(Color{COLORKEY[0], COLORKEY[1], COLORKEY[2], 255});
  for (int y = 0; y < image.get_height(); ++y) {
    std::uint32_t* row = image.row(y);
    for (int x = 0; x < image.get_width(); ++x)
      if (row[x] != key) row[x] = Surface::ALPHA_MASK | (~row[x] & Surface::RGB_MASK);
  }
}

Surface make_translucent(const Surface& image, double t) {
  Surface out = engine::copy_surface(image);
  make_translucent_in_place(out, t);
  return out;
}

void make_translucent_in_place(Surface& image, double t) {
  // t is the transparency, not the opacity: 0 keeps the picture and 1 clears it. A t of 0.25 gives
  // 255 - 63 = 192. The white fill colour leaves the colour bands alone, so only alpha is scaled.
  const int a = 255 - static_cast<int>(std::trunc(255 * t));
  engine::fill(image, Color{255, 255, 255, clamp_byte(a)}, std::nullopt, engine::BLEND_RGBA_MULT);
}

// Fades by darkening instead of lowering alpha, for pictures that are then blitted additively,
// where black adds nothing. Here alpha runs 0 to 255 and higher is fainter: 51 gives a factor of
// 204.
Surface make_translucent_blend(const Surface& image, double alpha) {
  const std::uint8_t m = cut_byte(255 - alpha);
  return filled_copy(image, Color{m, m, m, 255}, engine::BLEND_RGB_MULT);
}

Surface make_black_colorkey(const Surface& image, double black) {
  const std::uint8_t m = cut_byte(255 * (1 - black));
  Surface out = engine::create_surface(image.get_size(), true);
  // Blitting onto an empty picture with per-pixel alpha leaves the key-coloured pixels
  // transparent. Darkening the keyed picture directly would shift the key colour itself and make
  // those pixels visible.
  engine::blit(out, image);
  engine::fill(out, Color{m, m, m, 255}, std::nullopt, engine::BLEND_RGB_MULT);
  return out;
}

Surface make_white(const Surface& image, double white) {
  const std::uint8_t w = cut_byte(255 * white);
  return filled_copy(image, Color{w, w, w, 255}, engine::BLEND_RGB_ADD);
}

Surface change_color(const Surface& image, ColorOffset offset) {
  Surface out = engine::copy_surface(image);
  change_color_in_place(out, offset);
  return out;
}

// Each band goes to just one of the two fills and stays 0 in the other: offset (40, -30, 0) adds
// (40, 0, 0) and subtracts (0, 30, 0). Offsets beyond 255 either way are held to 255.
void change_color_in_place(Surface& image, ColorOffset offset) {
  // Channels do not interact, so all raised bands go in one fill and all
  // lowered ones in another.
  Color raise{0, 0, 0, 255};
  Color lower{0, 0, 0, 255};
  std::uint8_t* raise_band[3] = {&raise.r, &raise.g, &raise.b};
  std::uint8_t* lower_band[3] = {&lower.r, &lower.g, &lower.b};
  for (int i = 0; i < 3; ++i) {
    if (offset[i] >= 0)
      *raise_band[i] = clamp_byte(offset[i]);
    else
      *lower_band[i] = clamp_byte(-offset[i]);
  }
  engine::fill(image, raise, std::nullopt, engine::BLEND_RGB_ADD);
  engine::fill(image, lower, std::nullopt, engine::BLEND_RGB_SUB);
}

Surface& change_color_alpha(Surface& image, std::array<int, 4> colour) {
  Surface changed = change_color(image, {colour[0], colour[1], colour[2]});
  engine::fill(changed, Color{255, 255, 255, clamp_byte(colour[3])}, std::nullopt, engine::BLEND_RGBA_MULT);
  // The recoloured copy is laid over the original, so colour[3] sets how far the change shows: 0
  // leaves the picture as it was.
  engine::blit(image, changed);
  return image;
}

Surface& true_tint(Surface& image, Color colour) {
  // Multiplying by black with alpha 255 wipes the colour but keeps the shape. The next fill adds
  // the tint with alpha 0, so the outline stays and transparent pixels remain transparent.
  Surface silhouette = filled_copy(image, Color{0, 0, 0, 255}, engine::BLEND_RGBA_MULT);
  engine::fill(silhouette, Color{colour.r, colour.g, colour.b, 0}, std::nullopt, engine::BLEND_RGBA_ADD);
  const double opacity = std::clamp(colour.a / 255.0, 0.0, 1.0);
  // make_translucent takes a transparency, hence 1 - opacity: a colour.a of 255 covers the shape
  // fully and 0 changes nothing.
  engine::blit(image, make_translucent(silhouette, 1 - opacity));
  return image;
}

Surface add_tint(const Surface& image, Color3 colour) {
  return filled_copy(image, Color{colour.r, colour.g, colour.b, 255}, engine::BLEND_RGB_ADD);
}

Surface sub_tint(const Surface& image, Color3 colour) {
  return filled_copy(image, Color{colour.r, colour.g, colour.b, 255}, engine::BLEND_RGB_SUB);
}

void add_tint_in_place(Surface& image, Color3 colour) {
  engine::fill(image, Color{colour.r, colour.g, colour.b, 255}, std::nullopt, engine::BLEND_RGB_ADD);
}

void sub_tint_in_place(Surface& image, Color3 colour) {
  engine::fill(image, Color{colour.r, colour.g, colour.b, 255}, std::nullopt, engine::BLEND_RGB_SUB);
}

ColorOffset blend_colors(ColorOffset colour1, ColorOffset colour2, double t) {
  // Keeps the result between the two colours. The step is cut toward zero, so halfway from 10 to
  // -5 is 10 - 7 = 3.
  t = std::clamp(t, 0.0, 1.0);
  ColorOffset out{};
  for (int i = 0; i < 3; ++i)
    out[i] = colour1[i] + static_cast<int>(std::trunc((colour2[i] - colour1[i]) * t));
  return out;
}

Surface screen_dodge(const Surface& image, Color3 colour) {
  // Computed per pixel: the platform's blend blits skip transparent source
  // pixels, which the inverted picture of an opaque image would be.
  const std::uint8_t inverse[3] = {static_cast<std::uint8_t>(255 - colour.r),
                                   static_cast<std::uint8_t>(255 - colour.g),
                                   static_cast<std::uint8_t>(255 - colour.b)};
  Surface out = engine::copy_surface(image);
  for (int y = 0; y < out.get_height(); ++y) {
    std::uint32_t* row = out.row(y);
    for (int x = 0; x < out.get_width(); ++x) {
      const std::uint32_t p = row[x];
      std::uint32_t word = p & Surface::ALPHA_MASK;
      for (int band = 0; band < 3; ++band) {
        const int shift = 16 - 8 * band;
        const auto c = static_cast<std::uint8_t>((p >> shift) & 0xFFu);
        // Screen blending: both colours are inverted, multiplied and inverted back, so a band can
        // only brighten. A tint band of 255 has inverse 0 and drives the pixel's band to 255.
        const std::uint8_t screened =
            engine::blend_sub(255, engine::blend_mult(static_cast<std::uint8_t>(255 - c), inverse[band]));
        word |= std::uint32_t{screened} << shift;
      }
      row[x] = word;
    }
  }
  return out;
}

// Sizes are cut to whole pixels: a width of 15 at 0.5 becomes 7.
Surface resize(const Surface& image, double x_scale, double y_scale) {
  return engine::transform_scale(image, {static_cast<int>(image.get_width() * x_scale),
                                         static_cast<int>(image.get_height() * y_scale)});
}

// A triangle wave that rises over half the width, falls over the other half and rests at 0 until
// the period ends. Tints are spread evenly over the period: with two tints of period 400 and width
// 200 at time 50, the first is at 0.5, while the second, shifted by 200, sits at 250 and gives 0.
double flicker_strength(const FlickerTint& tint, std::size_t index, std::size_t count, std::int64_t time) {
  // A tint without a period or width doesn't flicker and stays at full strength.
  if (tint.period <= 0 || tint.width <= 0) return 1.0;
  const double offset = static_cast<double>(index) * tint.period / static_cast<double>(count);
  const double p = std::fmod(static_cast<double>(time) + offset, static_cast<double>(tint.period));
  const int half = tint.width / 2;
  // A width of 1 has no room to rise and fall: it is a one-millisecond blink.
  if (half == 0) return p < 1 ? 1.0 : 0.0;
  double d = 0.0;
  if (p < half)
    d = p / half;
  else if (p < tint.width)
    d = 1 - (p - half) / half;
  // The clamp catches a negative p from a negative time, and the tail of an odd width: width 5 has
  // half 2, so p = 4.5 would give -0.25.
  return std::clamp(d, 0.0, 1.0);
}

Surface draw_flicker_tint(const Surface& image, std::int64_t time, const std::vector<FlickerTint>& tints) {
  // Gives back the caller's own picture, not a copy, so the result must not be drawn on as if it
  // were new.
  if (tints.empty()) return image;
  // One copy with per-pixel alpha takes every tint in place.
  Surface out = image.convert_alpha();
  for (std::size_t i = 0; i < tints.size(); ++i) {
    const FlickerTint& tint = tints[i];
    const double d = flicker_strength(tint, i, tints.size(), time);
    const Color colour{cut_byte(tint.color[0] * d), cut_byte(tint.color[1] * d), cut_byte(tint.color[2] * d), 255};
    // Tints apply in list order and each fill saturates, so order matters: a band of 250 raised by
    // 20 and then lowered by 20 ends at 235.
    engine::fill(out, colour, std::nullopt, tint.add ? engine::BLEND_RGB_ADD : engine::BLEND_RGB_SUB);
  }
  return out;
}

}  // namespace qv::image_mods
