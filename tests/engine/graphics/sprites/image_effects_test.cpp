/*
 * Checks the effects that recolour, fade, tint, resize and flicker sprite pictures. Most cases run
 * on a picture of one pixel, so an expected colour can be worked out by hand. The effects come in
 * two kinds that the tests keep apart: some return a new picture and must leave their input alone,
 * others change the picture they are given. Colours that leave the range 0 to 255 are cut to it in
 * pictures, while plain colour offsets may lie outside. Flicker tints add time: a strength is
 * computed from the clock and scales the colour that is added or subtracted.
 */
#include "engine/graphics/sprites/image_effects.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/surface_ops.h"
#include "utilities/constants.h"

namespace qv {
namespace {

using engine::Color;
using namespace image_mods;

// Without alpha the picture is opaque, which some effects treat differently, so the caller
// chooses.
Surface pixel(Color c, bool alpha = true) {
  Surface s = engine::create_surface({1, 1}, alpha);
  s.set_at(0, 0, c);
  return s;
}

constexpr Color kEffectKey{COLORKEY[0], COLORKEY[1], COLORKEY[2], 255};

// Effects that give a new picture, on one pixel: what they give, and the
// input left as it was.
TEST(ImageEffects, OnePixelResults) {
  struct Case {
    std::string name;
    Color in;
    std::function<Surface(const Surface&)> effect;
    Color out;
  };
  // Some numbers: red 255 * 0.298 = 75.99 is cut to 75; a blend of 127.5 is half of 255 and halves
  // each band; white at 0.5 adds 127, so 200 ends at 255 and 100 at 227; screen dodge gives 100 +
  // 128 - 100 * 128 / 255, about 178. make_gray works in place, so its case copies first.
  const std::vector<Case> cases = {
      {"grey weights 0.298, 0.587, 0.114, alpha kept", {255, 0, 0, 200},
       [](const Surface& s) { Surface c = engine::copy_surface(s); return make_gray(c); }, {75, 75, 75, 200}},
      {"change_color adds and subtracts per band", {100, 100, 100, 255},
       [](const Surface& s) { return change_color(s, {88, 16, -40}); }, {188, 116, 60, 255}},
      {"change_color saturates", {250, 10, 0, 90},
       [](const Surface& s) { return change_color(s, {300, -20, 5}); }, {255, 0, 5, 90}},
      {"translucent 0 keeps alpha", {10, 20, 30, 200},
       [](const Surface& s) { return make_translucent(s, 0.0); }, {10, 20, 30, 200}},
      {"translucent 1 clears alpha", {10, 20, 30, 200},
       [](const Surface& s) { return make_translucent(s, 1.0); }, {10, 20, 30, 0}},
      {"translucent 1.5 acts as 1", {10, 20, 30, 200},
       [](const Surface& s) { return make_translucent(s, 1.5); }, {10, 20, 30, 0}},
      {"translucent -0.5 acts as 0", {10, 20, 30, 200},
       [](const Surface& s) { return make_translucent(s, -0.5); }, {10, 20, 30, 200}},
      {"translucent blend darkens", {200, 100, 50, 255},
       [](const Surface& s) { return make_translucent_blend(s, 127.5); }, {100, 50, 25, 255}},
      {"black colorkey 1.0 is a silhouette", {200, 100, 50, 120},
       [](const Surface& s) { return make_black_colorkey(s, 1.0); }, {0, 0, 0, 120}},
      {"white raises every colour", {200, 100, 50, 120},
       [](const Surface& s) { return make_white(s, 0.5); }, {255, 227, 177, 120}},
      {"add tint", {200, 100, 50, 77}, [](const Surface& s) { return add_tint(s, {100, 5, 0}); },
       {255, 105, 50, 77}},
      {"sub tint", {200, 100, 50, 77}, [](const Surface& s) { return sub_tint(s, {100, 105, 0}); },
       {100, 0, 50, 77}},
      {"screen dodge", {100, 0, 255, 60}, [](const Surface& s) { return screen_dodge(s, {128, 255, 0}); },
       {178, 255, 255, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Surface in = pixel(c.in);
    const Surface out = c.effect(in);
    EXPECT_EQ(out.get_at(0, 0), c.out);
    // An effect may return the very surface it was given. Then the output check already covers it,
    // and the input is compared only when the two differ.
    if (!out.same_as(in)) {
      EXPECT_EQ(in.get_at(0, 0), c.in) << "the input is left alone";
    }
  }
}

TEST(ImageEffects, BlendColorsTruncatesTowardZeroAndIsNotClamped) {
  EXPECT_EQ(blend_colors({200, 40, 0}, {0, 0, 0}, 0.5), (ColorOffset{100, 20, 0}));
  // The change is truncated, not the result: (0 - 10) * 0.25 = -2.5 becomes -2, which gives 8;
  // truncating 7.5 would give 7.
  EXPECT_EQ(blend_colors({10, 10, 10}, {0, 0, 0}, 0.25), (ColorOffset{8, 8, 8}));
  // The blend factor is held to 0 ... 1, so 2.0 gives the second colour and, below, -1.0 the
  // first. The bands are not: -90 and 300 come through.
  EXPECT_EQ(blend_colors({0, 0, 0}, {-90, 300, 9}, 2.0), (ColorOffset{-90, 300, 9}));
  EXPECT_EQ(blend_colors({5, 5, 5}, {100, 100, 100}, -1.0), (ColorOffset{5, 5, 5}));
}

TEST(ImageEffects, ColourReplacementsRunInOrder) {
  const Color a{1, 1, 1, 255}, b{2, 2, 2, 255}, c{3, 3, 3, 255}, other{9, 9, 9, 255};
  Surface image = engine::create_surface({2, 1}, true);
  image.set_at(0, 0, a);
  image.set_at(1, 0, other);
  // Each pair sees the result of the one before: a becomes b, and that b becomes c.
  const Surface converted = color_convert(image, {{a, b}, {b, c}});
  EXPECT_FALSE(converted.has_per_pixel_alpha());
  EXPECT_EQ(converted.get_at(0, 0), c);
  EXPECT_EQ(converted.get_at(1, 0), other);
  EXPECT_EQ(image.get_at(0, 0), a);

  // Unlike color_convert, this one edits its argument and returns a reference to it.
  Surface& same = color_convert_alpha(image, {{a, b}});
  EXPECT_TRUE(same.same_as(image)) << "in place";
  EXPECT_EQ(image.get_at(0, 0), b);
}

// The replacements are made in one pass that reuses the answer along a run
// of equal pixels; each mapping must still give what one pass per pair
// gives, runs across row ends and a pixel that starts a run after a
// changed one included.
TEST(ImageEffects, ColourReplacementsGiveWhatOnePassPerPairGives) {
  const Color a{1, 1, 1, 255}, b{2, 2, 2, 255}, c{3, 3, 3, 255}, other{9, 9, 9, 255};
  // Row 0 ends with the b that row 1 starts with, and row 1 ends with the c that starts row 2, so
  // runs of equal pixels cross both row ends.
  const Color rows[3][4] = {{a, a, other, b}, {b, a, a, c}, {c, c, other, a}};
  Surface image = engine::create_surface({4, 3}, false);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) image.set_at(x, y, rows[y][x]);
  // The order of pairs matters: with {a, b} first, a ends as c; with {b, c} first, it stops at b.
  // The third mapping sends c to a and back again, and the last two cover a colour mapped to
  // itself and no pairs at all.
  const ColorMapping mappings[] = {{{a, b}, {b, c}}, {{b, c}, {a, b}}, {{c, a}, {a, c}}, {{other, a}},
                                   {{a, a}, {b, other}}, {}};
  for (const ColorMapping& mapping : mappings) {
    // The reference result: one replace over a copy for each pair, in order.
    engine::PixelArray expected = engine::make_pixel_array(engine::copy_surface(image));
    for (const auto& [from, to] : mapping) expected.replace(from, to);
    const Surface converted = color_convert(image, mapping);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(converted.get_at(x, y), expected.surface().get_at(x, y))
            << mapping.size() << " pairs, pixel (" << x << ", " << y << ")";
  }
}

TEST(ImageEffects, GreyingKeepsTransparentAndColourKeyPixels) {
  Surface image = engine::create_surface({3, 1}, true);
  image.set_at(0, 0, {255, 0, 0, 0});
  image.set_at(1, 0, kEffectKey);
  image.set_at(2, 0, {0, 255, 0, 255});
  // Copied before any greying, so both functions start from the same three pixels.
  Surface keyed = engine::copy_surface(image);
  // Leaves the key alone, which a picture with colour-key transparency needs: a greyed key would
  // become visible. make_gray below does not spare it. Green is 255 * 0.587 = 149.685, cut to 149.
  color_convert_gray(keyed);
  EXPECT_EQ(keyed.get_at(0, 0), (Color{255, 0, 0, 0}));
  EXPECT_EQ(keyed.get_at(1, 0), kEffectKey);
  EXPECT_EQ(keyed.get_at(2, 0), (Color{149, 149, 149, 255}));

  make_gray(image);
  EXPECT_EQ(image.get_at(0, 0), (Color{255, 0, 0, 0})) << "fully transparent pixels stay";
  EXPECT_EQ(image.get_at(1, 0), (Color{146, 146, 146, 255})) << "the key is grey like any colour";
}

TEST(ImageEffects, InPlaceTintsAndInversion) {
  Surface tinted = pixel({10, 20, 30, 255}, false);
  // The tint's alpha is its weight: at 255 the old colour is gone, and at 128 white over black
  // comes out near the middle. The picture's own alpha stays at 255.
  true_tint(tinted, {200, 0, 100, 255});
  EXPECT_EQ(tinted.get_at(0, 0), (Color{200, 0, 100, 255}));

  Surface half = pixel({0, 0, 0, 255});
  true_tint(half, {255, 255, 255, 128});
  EXPECT_EQ(half.get_at(0, 0).a, 255);
  EXPECT_NEAR(half.get_at(0, 0).r, 128, 1);

  Surface faded = pixel({100, 100, 100, 255});
  change_color_alpha(faded, {100, 0, 0, 0});
  EXPECT_EQ(faded.get_at(0, 0), (Color{100, 100, 100, 255})) << "an alpha of 0 adds nothing";

  Surface inverted = engine::create_surface({2, 1});
  inverted.set_at(0, 0, kEffectKey);
  inverted.set_at(1, 0, {10, 20, 30, 255});
  // Each band becomes 255 minus itself, 10 giving 245, but the key is skipped so that it stays
  // transparent.
  invert_surface(inverted);
  EXPECT_EQ(inverted.get_at(0, 0), kEffectKey);
  EXPECT_EQ(inverted.get_at(1, 0), (Color{245, 235, 225, 255}));
}

TEST(ImageEffects, ResizeCutsToWholePixels) {
  const Surface image = engine::create_surface({10, 7}, true);
  // 10 * 1.5 = 15, and 7 * 0.5 = 3.5 is cut to 3.
  EXPECT_EQ(resize(image, 1.5, 0.5).get_size(), (engine::Size{15, 3}));
}

TEST(FlickerTints, TintsOfAListAreSpreadOverThePeriod) {
  // With two tints in a period of 1000, the second is shifted by 500. At 100 the first has
  // strength 0.5 and adds (100, 50, 0); at 600 the second is at the same point and adds 100 blue;
  // at 450 both are outside their width of 400.
  const std::vector<FlickerTint> tints = {{{200, 100, 0}, 1000, 400, true}, {{0, 0, 200}, 1000, 400, true}};
  const Surface image = pixel({10, 10, 10, 255}, false);
  EXPECT_EQ(draw_flicker_tint(image, 100, tints).get_at(0, 0), (Color{110, 60, 10, 255}));
  EXPECT_EQ(draw_flicker_tint(image, 600, tints).get_at(0, 0), (Color{10, 10, 110, 255}));
  EXPECT_EQ(draw_flicker_tint(image, 450, tints).get_at(0, 0), (Color{10, 10, 10, 255}));
  EXPECT_EQ(image.get_at(0, 0), (Color{10, 10, 10, 255}));

  // A period of 0 cannot be used to place the time within a cycle, so it needs its own rule.
  const std::vector<FlickerTint> subtract = {{{10, 10, 10}, 0, 400, false}};
  EXPECT_EQ(draw_flicker_tint(image, 123, subtract).get_at(0, 0), (Color{0, 0, 0, 255}))
      << "a period of 0 is full strength";
}

TEST(FlickerTints, StrengthOverTime) {
  const FlickerTint wave{{255, 255, 255}, 1000, 400, true};
  const FlickerTint blink{{255, 255, 255}, 1000, 1, true};
  const FlickerTint steady{{255, 255, 255}, 1000, 0, true};
  struct Case {
    const FlickerTint* tint;
    std::int64_t time;
    double strength;
  };
  // The wave climbs to 1 at half its width and falls to 0 at the full width, so 399 gives (400 -
  // 399) / 200 = 0.005. Time repeats by the period: 1200 counts as 200. A width of 1 lights just
  // the first millisecond of a period, and a width of 0 means constant full strength.
  const Case cases[] = {
      {&wave, 0, 0.0},    {&wave, 100, 0.5},   {&wave, 200, 1.0},   {&wave, 300, 0.5},
      {&wave, 399, 0.005}, {&wave, 400, 0.0},  {&wave, 1200, 1.0},  {&blink, 0, 1.0},
      {&blink, 1, 0.0},   {&blink, 2000, 1.0}, {&blink, 2500, 0.0}, {&steady, 777, 1.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(flicker_strength(*c.tint, 0, 1, c.time), c.strength, 1e-9) << c.tint->width << " at " << c.time;
  EXPECT_NEAR(flicker_strength(wave, 1, 2, 0), 0.0, 1e-9) << "the second of two starts half a period later";
  // 700 less the shift of 500 is 200, the peak of the wave.
  EXPECT_NEAR(flicker_strength(wave, 1, 2, 700), 1.0, 1e-9);
}

}  // namespace
}  // namespace qv
