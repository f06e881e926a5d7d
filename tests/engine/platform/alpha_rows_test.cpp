/*
 * Checks row blending against a formula worked channel by channel. Random rows go through each
 * available kernel and are compared word by word, blend_pixel is pinned at hand-worked values, and
 * whole blits onto opaque surfaces are held to the same formula after clipping. The first and last
 * tests share formula and random_words, so a change to the blending rule has to be made in formula
 * too. Fixed seeds make a failure repeatable.
 */
#include "engine/platform/alpha_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/platform/surface_ops.h"

namespace qv::engine {
namespace {

using alpha_rows::Kernel;
using alpha_rows::RowParams;

// The alpha byte is zero because keys are compared with the alpha bits masked off. A key of
// 0xFFFFFFFF can therefore match no pixel, and the cases use it to mean no key.
constexpr std::uint32_t kKeyRgb = 0x00FF00FFu;

const char* kernel_name(Kernel kernel) {
  switch (kernel) {
    case Kernel::plain: return "plain";
    case Kernel::sse2: return "sse2";
    case Kernel::avx2: return "avx2";
  }
  return "?";
}

// Words whose alpha comes in runs of 0, of 255 and of anything, with some
// pixels of the key colour, so every shortcut and the mixed case are met.
std::vector<std::uint32_t> random_words(std::mt19937& random, int n) {
  std::vector<std::uint32_t> words(static_cast<std::size_t>(n));
  std::uniform_int_distribution<std::uint32_t> any(0, 0xFFFFFFFFu);
  std::uniform_int_distribution<int> pick(0, 7);
  int run_kind = 0;
  for (std::uint32_t& word : words) {
    // About one pixel in eight draws a new kind, which may be the same kind again, so runs last
    // eight pixels or more on average. Kind 2 keeps whatever alpha was drawn.
    if (pick(random) == 0) run_kind = pick(random) % 3;
    word = any(random);
    if (run_kind == 0) word &= 0x00FFFFFFu;
    if (run_kind == 1) word |= 0xFF000000u;
    // Done after the alpha is forced, and keeping the alpha byte, so key pixels turn up clear,
    // opaque and translucent alike.
    if (pick(random) == 1) word = (word & 0xFF000000u) | kKeyRgb;
  }
  return words;
}

// The formula written out per channel, independently of the kernels'
// shared arithmetic.
std::uint32_t formula(std::uint32_t s, std::uint32_t d, const RowParams& params) {
  // Adding 127 before the integer division rounds to nearest; 255 is odd, so there are no ties.
  const auto div255 = [](std::uint32_t x) { return (x + 127) / 255; };
  // An alpha_fill of 255 sets all the alpha bits, so the source counts as opaque whatever its top
  // byte holds; with 0 the pixel's own alpha counts. The mod then scales it: 255 at mod 128 gives
  // 128.
  std::uint32_t a = div255(((s >> 24) | params.alpha_fill) * params.mod);
  if ((s & 0x00FFFFFFu) == params.key) a = 0;
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t c = div255(((s >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * (255 - a));
    out |= c << shift;
  }
  return out;
}

TEST(AlphaRows, EveryKernelGivesTheFormulaOnRandomRows) {
  struct Case {
    std::uint32_t key;
    std::uint32_t alpha_fill;
    std::uint32_t mod;
  };
  const Case cases[] = {
      {0xFFFFFFFFu, 0, 255}, {kKeyRgb, 0, 255}, {0xFFFFFFFFu, 255, 255}, {kKeyRgb, 255, 255},
      {0xFFFFFFFFu, 0, 128}, {kKeyRgb, 0, 1},   {kKeyRgb, 255, 200},     {0xFFFFFFFFu, 0, 0},
  };
  std::mt19937 random(52);
  // Fails where only one kernel is available, instead of passing with the others untested.
  ASSERT_GE(alpha_rows::available_kernels().size(), 2u);
  for (const Kernel kernel : alpha_rows::available_kernels()) {
    for (const Case& c : cases) {
      const RowParams params{c.key, c.alpha_fill, c.mod};
      for (int width = 1; width <= 300; ++width) {
        // One word in front, so the rows start off vector alignment.
        const std::vector<std::uint32_t> source = random_words(random, width + 1);
        const std::vector<std::uint32_t> before = random_words(random, width + 1);
        std::vector<std::uint32_t> dest = before;
        alpha_rows::blend_row(kernel, source.data() + 1, dest.data() + 1, width, params);
        ASSERT_EQ(dest[0], before[0]) << kernel_name(kernel) << " wrote before its row";
        for (int x = 1; x <= width; ++x)
          ASSERT_EQ(dest[x], formula(source[x], before[x], params))
              << kernel_name(kernel) << " key " << c.key << " fill " << c.alpha_fill << " mod " << c.mod
              << " width " << width << " word " << x - 1;
      }
    }
  }
}

TEST(AlphaRows, TheFormulaAtItsEnds) {
  const RowParams plain{};
  EXPECT_EQ(alpha_rows::blend_pixel(0xFF102030u, 0xFF405060u, plain), 0xFF102030u);  // opaque: the source
  EXPECT_EQ(alpha_rows::blend_pixel(0x00102030u, 0x00405060u, plain), 0xFF405060u);  // clear: the destination
  // 200 * 128 + 127 is 25727, and over 255 that is 100, or 0x64.
  EXPECT_EQ(alpha_rows::blend_pixel(0x80C80000u, 0xFF000000u, plain), 0xFF640000u);  // 200 at 128 over 0
  // The key is tested apart from the fill: a matching pixel is dropped although the fill would
  // make it opaque, and one step of blue away the pixel is drawn in full.
  const RowParams keyed{0x00102030u, 255, 255};
  EXPECT_EQ(alpha_rows::blend_pixel(0x00102030u, 0xFF405060u, keyed), 0xFF405060u);
  EXPECT_EQ(alpha_rows::blend_pixel(0x00102031u, 0xFF405060u, keyed), 0xFF102031u);
}

// A blit onto an opaque surface gives the formula inside the clipped
// rectangle and leaves every other pixel alone, for keyed, opaque, surface
// alpha and per-pixel alpha sources.
TEST(AlphaRows, BlitsOntoOpaqueSurfacesGiveTheFormula) {
  struct Case {
    bool per_pixel_alpha;
    bool keyed;
    std::optional<int> surface_alpha;
    Point pos;
  };
  // The positions cut the source at different edges; at (-70, -2) only 7 of its 77 columns and 39
  // of its 41 rows land.
  const Case cases[] = {
      {true, false, std::nullopt, {0, 0}}, {true, true, std::nullopt, {-7, 5}}, {false, true, std::nullopt, {13, -3}},
      {false, false, 90, {40, 50}},        {true, false, 200, {-70, -2}},     {false, true, 30, {3, 9}},
  };
  std::mt19937 random(7);
  for (const Case& c : cases) {
    Surface source = create_surface({77, 41}, c.per_pixel_alpha);
    Surface dest = create_surface({100, 60});
    for (int y = 0; y < source.get_height(); ++y) {
      const std::vector<std::uint32_t> words = random_words(random, source.get_width());
      for (int x = 0; x < source.get_width(); ++x)
        source.row(y)[x] = c.per_pixel_alpha ? words[x] : (words[x] | 0xFF000000u);
    }
    for (int y = 0; y < dest.get_height(); ++y) {
      const std::vector<std::uint32_t> words = random_words(random, dest.get_width());
      for (int x = 0; x < dest.get_width(); ++x) dest.row(y)[x] = words[x] | 0xFF000000u;
    }
    if (c.keyed) source.set_colorkey(Color{0xFF, 0x00, 0xFF});
    if (c.surface_alpha) set_alpha(source, c.surface_alpha);
    const Surface before = copy_surface(dest);
    blit(dest, source, c.pos);
    // The surface's state put in row terms: without per-pixel alpha the fill is 255, and an unset
    // surface alpha counts as 255.
    const RowParams params{c.keyed ? kKeyRgb : 0xFFFFFFFFu, c.per_pixel_alpha ? 0u : 255u,
                           static_cast<std::uint32_t>(c.surface_alpha.value_or(255))};
    for (int y = 0; y < dest.get_height(); ++y)
      for (int x = 0; x < dest.get_width(); ++x) {
        const int sx = x - c.pos.x, sy = y - c.pos.y;
        const bool covered = sx >= 0 && sy >= 0 && sx < source.get_width() && sy < source.get_height();
        const std::uint32_t want = covered ? formula(source.row(sy)[sx], before.row(y)[x], params) : before.row(y)[x];
        ASSERT_EQ(dest.row(y)[x], want) << "at " << x << "," << y << " pos " << c.pos.x << "," << c.pos.y;
      }
  }
}

}  // namespace
}  // namespace qv::engine
