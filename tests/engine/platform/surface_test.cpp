/*
 * Pins the pixel results of the surface operations: blending, clipping, views and copies, fills,
 * rotation and scaling, drawing, and conversion to and from files and raw bytes. Small surfaces
 * are built, an operation is run and single pixels are compared with hand-worked colours; the run
 * and span tests compare whole rows with a formula or with the same work done pixel by pixel. New
 * surfaces start as opaque black, or as transparent black when made with alpha, and many
 * expectations rest on that.
 */
#include "engine/platform/surface_ops.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/platform/surface_copy.h"
#include "harness/test_support.h"

namespace qv::engine {
namespace {

// A fill without a flag overwrites, so an alpha surface takes c's alpha as given, while one
// without alpha reads 255 whatever c.a holds.
Surface solid(int w, int h, Color c, bool alpha) {
  Surface s = create_surface({w, h}, alpha);
  fill(s, c);
  return s;
}

// Per channel, a destination and source value and the result of each
// arithmetic.
struct ChannelCase {
  // Add stops at 255 and sub at 0. Mult is (d * s + 255) >> 8, not a division by 255: 100 * 100
  // gives 10255 >> 8 = 40, and 1 * 1 gives 1. Multiplying by 255 therefore leaves a value as it
  // was.
  std::uint8_t d, s, add, sub, mult;
};
constexpr ChannelCase kChannelCases[] = {
    {0, 0, 0, 0, 0},           {0, 200, 200, 0, 0},        {200, 0, 200, 200, 0},
    {100, 100, 200, 0, 40},    {200, 100, 255, 100, 79},   {255, 255, 255, 0, 255},
    {255, 128, 255, 127, 128}, {1, 1, 2, 0, 1},            {128, 127, 255, 1, 64},
    {10, 30, 40, 0, 2},        {250, 10, 255, 240, 10},    {255, 1, 255, 254, 1},
};

// The RGB and RGBA forms of a flag share one arithmetic and differ only in whether alpha takes
// part, which the caller decides. Both multiply forms end up in the default.
std::uint8_t expected(int flag, const ChannelCase& c) {
  switch (flag) {
    case BLEND_RGB_ADD: case BLEND_RGBA_ADD: return c.add;
    case BLEND_RGB_SUB: case BLEND_RGBA_SUB: return c.sub;
    default: return c.mult;
  }
}

TEST(SurfaceBlend, ChannelArithmeticOfEveryFlag) {
  for (const ChannelCase& c : kChannelCases) {
    EXPECT_EQ(blend_add(c.d, c.s), c.add) << int(c.d) << "+" << int(c.s);
    EXPECT_EQ(blend_sub(c.d, c.s), c.sub) << int(c.d) << "-" << int(c.s);
    EXPECT_EQ(blend_mult(c.d, c.s), c.mult) << int(c.d) << "*" << int(c.s);
  }
}

// Every flag through blit and fill: colours combine by the table, alpha
// only with the RGBA forms. The destination alpha and the source alpha are
// taken from another row of the table so alpha has its own arithmetic.
TEST(SurfaceBlend, BlitAndFillApplyTheFlagToEveryChannel) {
  const int flags[] = {BLEND_RGB_ADD, BLEND_RGB_SUB, BLEND_RGB_MULT,
                       BLEND_RGBA_ADD, BLEND_RGBA_SUB, BLEND_RGBA_MULT};
  const std::size_t n = std::size(kChannelCases);
  for (int flag : flags) {
    for (std::size_t i = 0; i < n; ++i) {
      const ChannelCase& c = kChannelCases[i];
      // With twelve rows, case 0 takes its alphas from row 5 and case 8 wraps round to row 1.
      // Cases 7 and 9 land on rows 0 and 2, whose source alpha is 0, and are left out for the fill
      // as well as the blit.
      const ChannelCase& ac = kChannelCases[(i + 5) % n];
      if (ac.s == 0) continue;  // a fully transparent source pixel is skipped by blits
      const Color dcol{c.d, c.d, c.d, ac.d};
      const Color scol{c.s, c.s, c.s, ac.s};
      const std::uint8_t want = expected(flag, c);
      const std::uint8_t want_alpha = blend_changes_alpha(flag) ? expected(flag, ac) : ac.d;
      const Color want_colour{want, want, want, want_alpha};

      Surface dest = solid(1, 1, dcol, true);
      blit(dest, solid(1, 1, scol, true), {0, 0}, std::nullopt, flag);
      EXPECT_EQ(dest.get_at(0, 0), want_colour) << "blit flag " << flag << " case " << i;

      Surface filled = solid(1, 1, dcol, true);
      fill(filled, scol, std::nullopt, flag);
      EXPECT_EQ(filled.get_at(0, 0), want_colour) << "fill flag " << flag << " case " << i;
    }
  }
}

// Blend fills go several pixels at a time: every pixel of a long span,
// with its channels all different, takes the channel arithmetic of its own
// values; alpha changes only under the RGBA forms on a surface with alpha;
// the pixels either side of the span stay as they were.
TEST(SurfaceBlend, FillsCombineEveryPixelOfALongSpanChannelByChannel) {
  const int flags[] = {BLEND_RGB_ADD, BLEND_RGB_SUB, BLEND_RGB_MULT,
                       BLEND_RGBA_ADD, BLEND_RGBA_SUB, BLEND_RGBA_MULT};
  // The last source has alpha 0, which a blit would skip. A fill does not: its colour channels
  // still combine, and under the RGBA forms its alpha does too.
  const Color sources[] = {{200, 100, 0, 128}, {255, 255, 255, 77}, {1, 128, 254, 0}};
  // Expected values come from the blend functions themselves, which ChannelArithmeticOfEveryFlag
  // pins against the table.
  const auto combined = [](int flag, std::uint8_t d, std::uint8_t s) {
    switch (flag) {
      case BLEND_RGB_ADD: case BLEND_RGBA_ADD: return blend_add(d, s);
      case BLEND_RGB_SUB: case BLEND_RGBA_SUB: return blend_sub(d, s);
      default: return blend_mult(d, s);
    }
  };
  const int n = static_cast<int>(std::size(kChannelCases));
  const auto value = [&](int i) { return kChannelCases[static_cast<std::size_t>(i % n)].d; };
  // Each channel reads the table at its own offset, so pixel 0 is (0, 100, 1, 250), from rows 0,
  // 3, 7 and 10. A fill that swapped channels or used a neighbour's value would show.
  const auto before = [&](int x) { return Color{value(x), value(x + 3), value(x + 7), value(x + 10)}; };
  for (bool alpha : {true, false})
    for (int flag : flags)
      for (const Color& source : sources) {
        Surface s = create_surface({n + 2, 1}, alpha);
        for (int x = 0; x < n + 2; ++x) s.set_at(x, 0, before(x));
        fill(s, source, Rect{1, 0, n, 1}, flag);
        for (int x = 0; x < n + 2; ++x) {
          Color was = before(x);
          if (!alpha) was.a = 255;
          Color want = was;
          if (x >= 1 && x <= n) {
            want = {combined(flag, was.r, source.r), combined(flag, was.g, source.g),
                    combined(flag, was.b, source.b), was.a};
            if (alpha && blend_changes_alpha(flag)) want.a = combined(flag, was.a, source.a);
          }
          EXPECT_EQ(s.get_at(x, 0), want) << "flag " << flag << (alpha ? ", alpha" : ", opaque") << ", source "
                                          << int(source.r) << " " << int(source.a) << ", pixel " << x;
        }
      }
}

// Red 100 * 10 gives 1255 >> 8 = 4 and green 50 * 10 gives 755 >> 8 = 2. The alpha arithmetic
// would give 0 both times, from 255 * 0 and 255 - 255, but a surface without alpha stays at 255.
TEST(SurfaceBlend, OpaqueDestinationKeepsFullAlphaUnderRgbaForms) {
  Surface dest = solid(2, 1, {100, 50, 0, 255}, false);
  fill(dest, {10, 10, 10, 0}, std::nullopt, BLEND_RGBA_MULT);
  EXPECT_EQ(dest.get_at(0, 0), (Color{4, 2, 0, 255}));
  blit(dest, solid(1, 1, {255, 0, 0, 255}, false), {1, 0}, std::nullopt, BLEND_RGBA_SUB);
  EXPECT_EQ(dest.get_at(1, 0), (Color{0, 2, 0, 255}));
}

// White leaves a colour alone, as (40 * 255 + 255) >> 8 = 40, while alpha becomes (200 * 128 +
// 255) >> 8 = 100.
TEST(SurfaceBlend, MultiplyFillWithWhiteScalesAlphaOnly) {
  Surface s = solid(3, 1, {40, 80, 120, 200}, true);
  fill(s, {255, 255, 255, 128}, std::nullopt, BLEND_RGBA_MULT);
  EXPECT_EQ(s.get_at(2, 0), (Color{40, 80, 120, 100}));
}

TEST(SurfaceBlend, TransparentAndKeyedSourcePixelsAreSkipped) {
  Surface sprite = create_surface({2, 1}, true);  // pixel 0 stays (0, 0, 0, 0)
  sprite.set_at(1, 0, {255, 255, 255, 255});
  Surface dest = solid(2, 1, {200, 100, 50, 255}, false);
  blit(dest, sprite, {0, 0}, std::nullopt, BLEND_RGB_MULT);
  EXPECT_EQ(dest.get_at(0, 0), (Color{200, 100, 50, 255}));  // not blackened
  EXPECT_EQ(dest.get_at(1, 0), (Color{200, 100, 50, 255}));  // times white

  Surface keyed = solid(2, 1, {128, 160, 128, 255}, false);
  keyed.set_at(1, 0, {10, 10, 10, 255});
  set_colorkey(keyed, Color{128, 160, 128});
  // The white multiply left dest unchanged, so this adds to the first colours. Had the key pixel
  // taken part, red would have stopped at 255 instead of staying 200.
  blit(dest, keyed, {0, 0}, std::nullopt, BLEND_RGB_ADD);
  EXPECT_EQ(dest.get_at(0, 0), (Color{200, 100, 50, 255}));
  EXPECT_EQ(dest.get_at(1, 0), (Color{210, 110, 60, 255}));
}

TEST(SurfaceBlend, BlendModeConvertsToItsFlag) {
  EXPECT_EQ(convert(BlendMode::NONE), BLEND_NONE);
  EXPECT_EQ(convert(BlendMode::BLEND_RGB_ADD), BLEND_RGB_ADD);
  EXPECT_EQ(convert(BlendMode::BLEND_RGB_SUB), BLEND_RGB_SUB);
  EXPECT_EQ(convert(BlendMode::BLEND_RGB_MULT), BLEND_RGB_MULT);
  EXPECT_EQ(blend_mode_from_int(3), BlendMode::BLEND_RGB_MULT);
  EXPECT_EQ(blend_mode_from_int(7), BlendMode::NONE);
}

TEST(SurfaceBlit, OpaqueCopyKeyAndSurfaceAlpha) {
  Surface dest = solid(4, 4, {0, 0, 0, 255}, false);
  Surface src = solid(2, 2, {200, 100, 0, 255}, false);
  src.set_at(0, 0, {128, 160, 128, 255});
  blit(dest, src, {1, 1});
  EXPECT_EQ(dest.get_at(1, 1), (Color{128, 160, 128, 255}));
  EXPECT_EQ(dest.get_at(2, 2), (Color{200, 100, 0, 255}));
  EXPECT_EQ(dest.get_at(0, 0), (Color{0, 0, 0, 255}));

  // The first blit left the key colour at (1, 1); without this fill a skipped pixel could not be
  // told from a copied one.
  fill(dest, {0, 0, 0, 255});
  set_colorkey(src, Color{128, 160, 128});
  blit(dest, src, {1, 1});
  EXPECT_EQ(dest.get_at(1, 1), (Color{0, 0, 0, 255}));

  // The key stays set beside the surface alpha. 200 at 128 over black is (25600 + 127) / 255 =
  // 100, and 100 gives 50.
  set_alpha(src, 128);
  fill(dest, {0, 0, 0, 255});
  blit(dest, src, {1, 1});
  EXPECT_EQ(dest.get_at(2, 2), (Color{100, 50, 0, 255}));
}

TEST(SurfaceBlit, PerPixelAlphaBlendsAndKeepsColourOverTransparency) {
  Surface src = solid(1, 1, {200, 0, 100, 128}, true);
  Surface opaque = solid(1, 1, {0, 0, 0, 255}, false);
  blit(opaque, src);
  EXPECT_EQ(opaque.get_at(0, 0), (Color{100, 0, 50, 255}));

  // Over full transparency the source is taken whole, colour and alpha; plain mixing with the
  // destination's black would have given red 100.
  Surface clear = create_surface({1, 1}, true);
  blit(clear, src);
  EXPECT_EQ(clear.get_at(0, 0), (Color{200, 0, 100, 128}));  // not darkened towards black

  Surface white_half = solid(1, 1, {255, 255, 255, 128}, true);
  blit(white_half, src);
  const Color c = white_half.get_at(0, 0);
  // The alphas combine as 128 + 128 * 127 / 255 = 191.75, rounded to 192. The colours are weighted
  // by each side's share of that alpha, with one step allowed for rounding.
  EXPECT_EQ(c.a, 192);
  EXPECT_NEAR(c.r, 218, 1);  // (200*128*255 + 255*128*127) / (128*255 + 128*127)
  EXPECT_NEAR(c.g, 85, 1);
}

// Onto an opaque destination every pixel is round((s * a + d * (255 - a)) / 255)
// per channel, whether it sits in a run that is all transparent, all
// opaque, all keyed or mixed, and in the tail of a row after such runs.
TEST(SurfaceBlit, RunsOfTransparentOpaqueKeyedAndMixedPixelsBlendExactly) {
  constexpr Color key{128, 160, 128, 255};
  // Runs of 8 from the source's left edge: transparent, opaque, keyed,
  // transparent with one opaque pixel, opaque with one translucent pixel,
  // opaque and keyed mixed; then a 5-pixel tail.
  constexpr int width = 53;
  // With alpha false the listed alphas become 255, as a surface without per-pixel alpha reads
  // back, so the expected values below can use this function for both kinds. No opaque colour
  // equals the key, since its green is 200 against 160.
  const auto source_pixel = [&](int x, bool alpha) -> Color {
    const int run = x / 8, i = x % 8;
    const Color opaque{static_cast<std::uint8_t>(10 + 4 * x), 200, static_cast<std::uint8_t>(250 - 3 * x), 255};
    switch (run) {
      case 0: return {90, 90, 90, static_cast<std::uint8_t>(alpha ? 0 : 255)};
      case 1: return opaque;
      case 2: return key;
      case 3: return i == 5 ? opaque : Color{90, 90, 90, static_cast<std::uint8_t>(alpha ? 0 : 255)};
      case 4: return i == 2 ? Color{255, 0, 255, static_cast<std::uint8_t>(alpha ? 77 : 255)} : opaque;
      case 5: return i % 2 ? key : opaque;
      default: return i == 1 ? key : Color{40, 80, 120, static_cast<std::uint8_t>(alpha ? 200 : 255)};
    }
  };
  const auto round_blend = [](int s, int d, int a) { return static_cast<std::uint8_t>((s * a + d * (255 - a) + 127) / 255); };
  for (const bool alpha : {true, false}) {
    for (const bool keyed : {true, false}) {
      for (const int surface_alpha : {255, 128}) {
        // One column of margin on each side: the blit starts at x = 1.
        Surface src = create_surface({width + 1, 2}, alpha);
        for (int y = 0; y < 2; ++y)
          for (int x = 0; x < width; ++x) src.set_at(x + 1, y, source_pixel(x, alpha));
        if (keyed) set_colorkey(src, key);
        if (surface_alpha != 255) set_alpha(src, surface_alpha);
        Surface dest = create_surface({width + 2, 2}, false);
        for (int y = 0; y < 2; ++y)
          for (int x = 0; x < width + 2; ++x)
            dest.set_at(x, y, {static_cast<std::uint8_t>(3 * x), static_cast<std::uint8_t>(255 - 2 * x), 60, 255});
        const Surface before = copy_surface(dest);
        // Source column 1 lands on destination column 1, so x in the loops below is one less than
        // the column in either surface. Destination columns 0 and 54 must not change.
        blit(dest, src, {1, 0}, Rect{1, 0, width, 2});
        for (int y = 0; y < 2; ++y) {
          EXPECT_EQ(dest.get_at(0, y), before.get_at(0, y));
          EXPECT_EQ(dest.get_at(width + 1, y), before.get_at(width + 1, y));
          for (int x = 0; x < width; ++x) {
            const Color s = source_pixel(x, alpha), d = before.get_at(x + 1, y);
            const bool skipped = keyed && s.r == key.r && s.g == key.g && s.b == key.b;
            // The two alphas are multiplied and rounded first, and the blend rounds a second time:
            // 77 under a surface alpha of 128 is 39 before any colour is touched. Doing it in one
            // step could differ by one.
            const int a = skipped ? 0 : (s.a * surface_alpha + 127) / 255;
            const Color want{round_blend(s.r, d.r, a), round_blend(s.g, d.g, a), round_blend(s.b, d.b, a), 255};
            EXPECT_EQ(dest.get_at(x + 1, y), want)
                << "x " << x << " alpha " << alpha << " keyed " << keyed << " surface alpha " << surface_alpha;
          }
        }
      }
    }
  }
}

// Onto a destination with per-pixel alpha, runs of four keyed, transparent
// or opaque pixels are copied four at a time; every pixel must be what a
// blit of that pixel alone gives, whichever of its group's neighbours are
// translucent, with and without a key and a whole-surface alpha.
TEST(SurfaceBlit, OntoPerPixelAlphaRunsGiveWhatEachPixelAloneGives) {
  constexpr Color key{128, 160, 128, 255};
  constexpr int width = 45;
  const auto source_pixel = [&](int x) -> Color {
    const Color opaque{static_cast<std::uint8_t>(10 + 5 * x), 200, static_cast<std::uint8_t>(250 - 5 * x), 255};
    // Six kinds of group take turns, repeating after 24 pixels. Kind 3 hides one translucent pixel
    // among opaque ones, kind 4 alternates transparent and key, and kind 5 has a translucent pixel
    // wherever x is a multiple of 3.
    switch ((x / 4) % 6) {
      case 0: return {90, 90, 90, 0};
      case 1: return opaque;
      case 2: return key;
      case 3: return x % 4 == 1 ? Color{255, 0, 255, 77} : opaque;
      case 4: return x % 2 ? key : Color{1, 2, 3, 0};
      default: return x % 3 ? opaque : Color{40, 80, 120, 200};
    }
  };
  for (const bool alpha : {true, false}) {
    for (const bool keyed : {true, false}) {
      for (const int surface_alpha : {255, 128}) {
        Surface src = create_surface({width, 1}, alpha);
        for (int x = 0; x < width; ++x) src.set_at(x, 0, source_pixel(x));
        if (keyed) set_colorkey(src, key);
        if (surface_alpha != 255) set_alpha(src, surface_alpha);
        Surface dest = create_surface({width, 1}, true);
        // Every third destination pixel has an alpha between 0 and 240 and the rest are opaque, so
        // transparent, translucent and opaque destinations all occur.
        for (int x = 0; x < width; ++x)
          dest.set_at(x, 0, {static_cast<std::uint8_t>(3 * x), 60, 90, static_cast<std::uint8_t>(x % 3 ? 255 : 40 * (x % 7))});
        Surface alone = copy_surface(dest);
        blit(dest, src, {0, 0});
        // One-pixel blits cannot form a group of four, so they give the reference. This proves
        // agreement only; PerPixelAlphaBlendsAndKeepsColourOverTransparency pins actual values.
        for (int x = 0; x < width; ++x) blit(alone, src, {x, 0}, Rect{x, 0, 1, 1});
        for (int x = 0; x < width; ++x)
          EXPECT_EQ(dest.get_at(x, 0), alone.get_at(x, 0))
              << "x " << x << " alpha " << alpha << " keyed " << keyed << " surface alpha " << surface_alpha;
      }
    }
  }
}

TEST(SurfaceBlit, ClipsAtEveryEdgeAndHonoursTheArea) {
  Surface dest = solid(4, 4, {0, 0, 0, 255}, false);
  Surface src = create_surface({3, 3});
  // Red and green encode the source position, (1, 2) being (11, 21, 0), so each comparison shows
  // which source pixel arrived.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) src.set_at(x, y, {std::uint8_t(x * 10 + 1), std::uint8_t(y * 10 + 1), 0, 255});
  blit(dest, src, {-1, -1});
  EXPECT_EQ(dest.get_at(0, 0), src.get_at(1, 1));
  EXPECT_EQ(dest.get_at(1, 1), src.get_at(2, 2));
  EXPECT_EQ(dest.get_at(2, 2), (Color{0, 0, 0, 255}));
  blit(dest, src, {3, 3});
  EXPECT_EQ(dest.get_at(3, 3), src.get_at(0, 0));
  blit(dest, src, {100, 100});  // wholly outside: nothing, no failure
  fill(dest, {0, 0, 0, 255});
  // The area reaches past the 3 by 3 source and is cut to two columns and one row, which is why
  // (0, 1) stays black. Its corner, source (1, 2), lands on the given position.
  blit(dest, src, {0, 0}, Rect{1, 2, 5, 5});
  EXPECT_EQ(dest.get_at(0, 0), src.get_at(1, 2));
  EXPECT_EQ(dest.get_at(1, 0), src.get_at(2, 2));
  EXPECT_EQ(dest.get_at(0, 1), (Color{0, 0, 0, 255}));
}

// Each size is halved separately: 240 / 2 - 5 / 2 = 118 and 160 / 2 - 3 / 2 = 79. Halving the
// difference, (240 - 5) / 2, would put the left edge at 117, which the second check rules out.
TEST(SurfaceBlit, CenterUsesHalfTheSizeRoundedDown) {
  Surface dest = create_surface({240, 160});
  Surface src = solid(5, 3, {255, 0, 0, 255}, false);
  blit_center(dest, src);
  EXPECT_EQ(dest.get_at(118, 79), (Color{255, 0, 0, 255}));
  EXPECT_EQ(dest.get_at(117, 79), (Color{0, 0, 0, 255}));
  EXPECT_EQ(dest.get_at(122, 81), (Color{255, 0, 0, 255}));
  EXPECT_EQ(dest.get_at(123, 81), (Color{0, 0, 0, 255}));
}

// Shifting right by one within the same pixels overlaps. Copying them in place from left to right
// would spread the 1 over the row, so the result 1, 2, 3 needs the pixels as they were before the
// blit.
TEST(SurfaceBlit, OntoItsOwnViewReadsTheOriginalPixels) {
  Surface s = create_surface({4, 1});
  for (int x = 0; x < 4; ++x) s.set_at(x, 0, {std::uint8_t(x + 1), 0, 0, 255});
  blit(s, s, {1, 0});
  EXPECT_EQ(s.get_at(1, 0).r, 1);
  EXPECT_EQ(s.get_at(2, 0).r, 2);
  EXPECT_EQ(s.get_at(3, 0).r, 3);
}

// A negative size first swaps corners, then the rectangle is cut to the surface: (20, 20, -30,
// -30) becomes (-10, -10, 30, 30) and then (0, 0, 16, 16). One wholly to the right is pulled to
// the edge with width 0 and keeps its height.
TEST(Subsurface, BoundsAreClampedAndSwapped) {
  struct Case {
    Size size;
    Rect in, out;
  };
  const Case cases[] = {
      {{100, 100}, {50, 50, -20, -20}, {30, 30, 20, 20}},
      {{240, 160}, {-5, -5, 10, 10}, {0, 0, 5, 5}},
      {{240, 160}, {300, 0, 10, 10}, {240, 0, 0, 10}},
      {{240, 160}, {230, 150, 50, 50}, {230, 150, 10, 10}},
      {{240, 160}, {10, 10, 0, 0}, {10, 10, 0, 0}},
      {{16, 16}, {20, 20, -30, -30}, {0, 0, 16, 16}},
  };
  for (const Case& c : cases) EXPECT_EQ(bound_subsurface(c.size, c.in), c.out);
}

TEST(Subsurface, SharesPixelsOrGivesAnEmptySurfaceOfItsOwn) {
  Surface screen = create_surface({240, 160});
  Surface corner = subsurface(screen, {-5, -5, 10, 10});
  EXPECT_EQ(corner.get_size(), (Size{5, 5}));
  fill(corner, {9, 9, 9, 255});
  EXPECT_EQ(screen.get_at(4, 4), (Color{9, 9, 9, 255}));
  EXPECT_EQ(screen.get_at(5, 5), (Color{0, 0, 0, 255}));
  Surface inner = subsurface(screen, {100, 50, 20, 20});
  inner.set_at(0, 0, {1, 2, 3, 255});
  EXPECT_EQ(screen.get_at(100, 50), (Color{1, 2, 3, 255}));
  EXPECT_TRUE(inner.shares_pixels_with(screen));

  // bound_subsurface gives width 0 and height 10 for this rectangle; the surface itself comes out
  // 0 by 0.
  Surface outside = subsurface(screen, {300, 0, 10, 10});
  EXPECT_EQ(outside.get_size(), (Size{0, 0}));
  blit(screen, outside);  // drawing nothing is harmless
  // Each empty result is a picture of its own: one caller's alpha or colour
  // key reaches no other.
  Surface other = subsurface(screen, {0, 200, 10, 10});
  EXPECT_FALSE(outside.same_as(other));
  outside.set_alpha(40);
  outside.set_colorkey(Color{1, 2, 3, 255});
  EXPECT_EQ(other.get_alpha(), std::nullopt);
  EXPECT_EQ(other.get_colorkey(), std::nullopt);
  EXPECT_EQ(subsurface(screen, {300, 0, 10, 10}).get_alpha(), std::nullopt);

  // Copying a view gives pixels of its own, so a write to the copy does not reach the screen as a
  // write to inner does.
  Surface copy = copy_surface(inner);
  copy.set_at(0, 0, {7, 7, 7, 255});
  EXPECT_EQ(screen.get_at(100, 50), (Color{1, 2, 3, 255}));
}

// A copy made into a surface draws over that surface's own picture when it
// fits, and makes a new one when the size or alpha kind differs or when
// the two share pixels (a view of the source is no place for its copy).
TEST(SurfaceCopy, IntoAFittingPictureReusesItElseMakesOne) {
  Surface source = solid(3, 2, {10, 20, 30, 128}, true);
  source.set_at(2, 1, {1, 2, 3, 4});
  source.set_alpha(90);
  // The key matches the colour of all but one source pixel. A keyed blit would skip those, so
  // finding (10, 20, 30, 128) in the result shows a raw copy.
  source.set_colorkey(Color{10, 20, 30, 255});
  struct Case {
    const char* what;
    Surface into;
    bool reused;
  };
  Surface view_of_source = source.view({0, 0, 3, 2});
  const std::vector<Case> cases{
      {"same size and kind", solid(3, 2, {200, 200, 200, 255}, true), true},
      {"no picture", Surface(), false},
      {"other size", solid(2, 2, {0, 0, 0, 0}, true), false},
      {"opaque", solid(3, 2, {0, 0, 0, 255}, false), false},
      {"a view of the source", view_of_source, false},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.what);
    // A Surface copied by value still refers to the same picture, so this handle lets same_as tell
    // reuse from replacement.
    const Surface before = c.into;
    copy_surface_into(source, c.into);
    EXPECT_EQ(c.into.same_as(before), c.reused);
    EXPECT_FALSE(c.into.shares_pixels_with(source));
    ASSERT_EQ(c.into.get_size(), source.get_size());
    EXPECT_TRUE(c.into.has_per_pixel_alpha());
    EXPECT_EQ(c.into.get_at(0, 0), (Color{10, 20, 30, 128}));
    EXPECT_EQ(c.into.get_at(2, 1), (Color{1, 2, 3, 4}));
    EXPECT_EQ(c.into.get_alpha(), std::optional<std::uint8_t>(90));
    EXPECT_EQ(c.into.get_colorkey(), (Color{10, 20, 30, 255}));
  }
  EXPECT_EQ(source.get_at(2, 1), (Color{1, 2, 3, 4})) << "the source is untouched";
}

TEST(SurfaceFill, AreaIsClippedAndOpaqueSurfacesStayOpaque) {
  Surface s = create_surface({4, 4});
  // Alpha 0 does not make the fill do nothing: the colour is written, and the opaque surface reads
  // 255.
  fill(s, {10, 20, 30, 0}, Rect{2, 2, 10, 10});
  EXPECT_EQ(s.get_at(3, 3), (Color{10, 20, 30, 255}));
  EXPECT_EQ(s.get_at(1, 1), (Color{0, 0, 0, 255}));
  Surface t = create_surface({2, 2}, true);
  EXPECT_EQ(t.get_at(0, 0), (Color{0, 0, 0, 0}));
  // From -3 a width of 4 reaches only column 0, and likewise row 0. The alpha of 40 is stored, not
  // blended.
  fill(t, {10, 20, 30, 40}, Rect{-3, -3, 4, 4});
  EXPECT_EQ(t.get_at(0, 0), (Color{10, 20, 30, 40}));
  EXPECT_EQ(t.get_at(1, 1), (Color{0, 0, 0, 0}));
}

// Rows filled several words at a time: every width and start, short and
// long, fills exactly its span and not one word either side.
TEST(SurfaceFill, EveryWidthAndStartFillsExactlyItsSpan) {
  // Starts 0 to 3 with widths up to 13 vary both ends of the span. The longest stops at column 15
  // of 20, and rows 0 and 2 are checked for spill.
  for (int start = 0; start < 4; ++start)
    for (int width = 1; width <= 13; ++width) {
      Surface s = create_surface({20, 3});
      fill(s, {10, 20, 30, 255}, Rect{start, 1, width, 1});
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 20; ++x) {
          const bool inside = y == 1 && x >= start && x < start + width;
          EXPECT_EQ(s.get_at(x, y), inside ? (Color{10, 20, 30, 255}) : (Color{0, 0, 0, 255}))
              << "start " << start << ", width " << width << ", pixel (" << x << ", " << y << ")";
        }
    }
}

// Free angles use the turned bounding box, cut to whole pixels: 10 by 20 at 30 degrees is 8.66 +
// 10 = 18.66 wide and 5 + 17.32 = 22.32 high, hence 18 by 22. Past a full turn the angle wraps, so
// 450 gives the size of 90.
TEST(SurfaceTransform, RotationSizesAndExactQuarterTurns) {
  struct Case {
    Size in;
    double degrees;
    Size out;
  };
  const Case cases[] = {
      {{16, 8}, 0, {16, 8}},    {{16, 8}, 90, {8, 16}},   {{16, 8}, 180, {16, 8}},
      {{16, 8}, 270, {8, 16}},  {{16, 8}, -90, {8, 16}},  {{16, 8}, 450, {8, 16}},
      {{16, 16}, 45, {22, 22}}, {{10, 20}, 30, {18, 22}}, {{10, 20}, -30, {18, 22}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(transform_rotate(create_surface(c.in, true), c.degrees).get_size(), c.out)
        << c.degrees;

  // A marked top-right corner goes to the top-left on a counter-clockwise
  // quarter turn, to the bottom-right on a clockwise one.
  Surface s = create_surface({3, 2}, true);
  s.set_at(2, 0, {255, 0, 0, 255});
  EXPECT_EQ(transform_rotate(s, 90).get_at(0, 0), (Color{255, 0, 0, 255}));
  EXPECT_EQ(transform_rotate(s, -90).get_at(1, 2), (Color{255, 0, 0, 255}));
  EXPECT_EQ(transform_rotate(s, 180).get_at(0, 1), (Color{255, 0, 0, 255}));
}

TEST(SurfaceTransform, FreeRotationFillsCornersWithTransparencyOrTheKey) {
  Surface alpha = solid(16, 16, {255, 0, 0, 255}, true);
  Surface turned = transform_rotate(alpha, 45);
  EXPECT_EQ(turned.get_at(0, 0).a, 0);
  EXPECT_EQ(turned.get_at(11, 11), (Color{255, 0, 0, 255}));

  Surface opaque = solid(16, 16, {255, 0, 0, 255}, false);
  // A surface without alpha cannot mark the uncovered corners as transparent, so the rotation
  // paints them (128, 160, 128) and sets that as the key; the later blit then leaves the
  // destination showing there.
  Surface keyed = transform_rotate(opaque, 45);
  ASSERT_TRUE(keyed.get_colorkey());
  EXPECT_EQ(*keyed.get_colorkey(), (Color{128, 160, 128, 255}));
  EXPECT_EQ(keyed.get_at(0, 0), (Color{128, 160, 128, 255}));
  Surface dest = solid(22, 22, {0, 0, 255, 255}, false);
  blit(dest, keyed);
  EXPECT_EQ(dest.get_at(0, 0), (Color{0, 0, 255, 255}));
  EXPECT_EQ(dest.get_at(11, 11), (Color{255, 0, 0, 255}));
}

TEST(SurfaceTransform, ScaleAndFlipMovePixels) {
  Surface s = create_surface({2, 2});
  s.set_at(1, 0, {255, 0, 0, 255});
  // Each source pixel becomes a block 3 wide and 2 high with no mixing, so source (1, 0) covers
  // columns 3 to 5 of rows 0 and 1.
  Surface big = transform_scale(s, {6, 4});
  EXPECT_EQ(big.get_at(3, 0), (Color{255, 0, 0, 255}));
  EXPECT_EQ(big.get_at(5, 1), (Color{255, 0, 0, 255}));
  EXPECT_EQ(big.get_at(2, 0), (Color{0, 0, 0, 255}));
  EXPECT_EQ(big.get_at(3, 2), (Color{0, 0, 0, 255}));
  EXPECT_EQ(flip_horiz(s).get_at(0, 0), (Color{255, 0, 0, 255}));
  EXPECT_EQ(flip_vert(s).get_at(1, 1), (Color{255, 0, 0, 255}));
  EXPECT_EQ(transform_scale(s, {-3, 2}).get_size(), (Size{0, 2}));
}

TEST(SurfacePixels, KeyAlphaPixelArrayAndConversions) {
  Surface s = create_surface({2, 1}, true);
  s.set_at(0, 0, {1, 2, 3, 4});
  PixelArray pixels = make_pixel_array(s);
  EXPECT_EQ(pixels.get(0, 0), s.map_rgb({1, 2, 3, 4}));
  pixels.replace({1, 2, 3, 4}, {9, 9, 9, 9});
  pixels.close();
  EXPECT_EQ(s.get_at(0, 0), (Color{9, 9, 9, 9}));

  Surface opaque = s.convert();
  EXPECT_FALSE(opaque.has_per_pixel_alpha());
  EXPECT_EQ(opaque.get_at(0, 0), (Color{9, 9, 9, 255}));
  set_colorkey(opaque, Color{9, 9, 9});
  // Converting to per-pixel alpha turns the key into transparency: pixels of the key colour get
  // alpha 0 and the other pixel 255.
  Surface keyed_alpha = opaque.convert_alpha();
  EXPECT_EQ(keyed_alpha.get_at(0, 0).a, 0);
  EXPECT_EQ(keyed_alpha.get_at(1, 0).a, 255);
  // Values above 255 are capped, and nullopt removes the surface alpha altogether, which is a
  // different state from 255.
  set_alpha(opaque, 300);
  EXPECT_EQ(opaque.get_alpha(), 255);
  set_alpha(opaque, std::nullopt);
  EXPECT_FALSE(opaque.get_alpha());
}

TEST(SurfaceDraw, LinesOfWidthOneAndThree) {
  Surface s = create_surface({8, 8});
  const Color white{255, 255, 255, 255};
  draw_line(s, white, {0, 0}, {7, 7});
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s.get_at(i, i), white);
  EXPECT_EQ(s.get_at(1, 0), (Color{0, 0, 0, 255}));
  Surface t = create_surface({8, 8});
  // Width 3 adds one row on each side of y = 4, giving rows 3 to 5. The ends are not lengthened,
  // so column 7 stays black.
  draw_line(t, white, {1, 4}, {6, 4}, 3);
  EXPECT_EQ(t.get_at(3, 3), white);
  EXPECT_EQ(t.get_at(3, 5), white);
  EXPECT_EQ(t.get_at(3, 6), (Color{0, 0, 0, 255}));
  EXPECT_EQ(t.get_at(7, 4), (Color{0, 0, 0, 255}));
}

TEST(SurfaceFiles, PngRoundTripBmpAndErrors) {
  test::ScratchDir dir;
  Surface s = create_surface({3, 2}, true);
  s.set_at(0, 0, {255, 0, 0, 255});
  s.set_at(1, 0, {0, 255, 0, 128});
  save_surface(s, dir / "pic.png");
  Surface back = image_load(dir / "pic.png");
  EXPECT_TRUE(back.has_per_pixel_alpha());
  EXPECT_EQ(back.get_size(), (Size{3, 2}));
  EXPECT_EQ(back.get_at(0, 0), (Color{255, 0, 0, 255}));
  EXPECT_EQ(back.get_at(1, 0), (Color{0, 255, 0, 128}));
  EXPECT_EQ(back.get_at(2, 1).a, 0);
  // With the second argument true, the pixel that was transparent in the file reads back as
  // opaque.
  EXPECT_EQ(image_load(dir / "pic.png", true).get_at(2, 1).a, 255);

  Surface opaque = solid(2, 2, {10, 20, 30, 255}, false);
  save_surface(opaque, dir / "shot.bmp");
  Surface bmp = image_load(dir / "shot.bmp");
  EXPECT_EQ(bmp.get_at(1, 1), (Color{10, 20, 30, 255}));
  save_surface(opaque, dir / "opaque.png");
  EXPECT_FALSE(image_load(dir / "opaque.png").has_per_pixel_alpha());

  EXPECT_THROW(save_surface(opaque, dir / "shot.jpg"), PlatformError);
  EXPECT_THROW(image_load(dir / "missing.png"), PlatformError);
}

TEST(SurfacePixels, RawBytesRoundTrip) {
  Surface s = create_surface({2, 1}, true);
  s.set_at(0, 0, {1, 2, 3, 4});
  s.set_at(1, 0, {5, 6, 7, 8});
  // The format string gives the byte order, so red and blue change places: (1, 2, 3, 4) becomes 3,
  // 2, 1, 4.
  const auto bgra = surf_to_raw(s, "BGRA");
  EXPECT_EQ(bgra, (std::vector<std::uint8_t>{3, 2, 1, 4, 7, 6, 5, 8}));
  Surface back = raw_to_surf(surf_to_raw(s, "RGB"), {2, 1}, "RGB");
  EXPECT_EQ(back.get_at(1, 0), (Color{5, 6, 7, 255}));
  // Two RGB pixels need 6 bytes, so 2 are refused, as is a format with an unknown letter.
  EXPECT_THROW(raw_to_surf({1, 2}, {2, 1}, "RGB"), PlatformError);
  EXPECT_THROW(surf_to_raw(s, "RGQ"), PlatformError);
}

}  // namespace
}  // namespace qv::engine
