// The engine's own map overlays look like a finished game's: highlights
// are translucent squares that pulse, and no highlight, threat outline,
// cursor or path arrow carries a frame or cell number. (The overlay tests
// that must tell frames apart draw their own numbered fixtures.)

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/graphics/graphics_fixture.h"

namespace qv::test {
namespace {

using engine::Color;

// The 3×5 digits that marked frames and cells, row by row.
constexpr const char* kDigits[10] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                     "101101111001001", "111100111001111", "111100111101111", "111001001001001",
                                     "111101111101111", "111101111001111"};

struct Pixels {
  int width = 0, height = 0;
  std::vector<Color> colours;

  explicit Pixels(const Surface& surface) : width(surface.get_width()), height(surface.get_height()) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) colours.push_back(surface.get_at(x, y));
  }
  std::optional<Color> at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
    return colours[static_cast<std::size_t>(y * width + x)];
  }
};

// Where a digit stands out: its pixels share one visible colour and every
// other pixel of its 3×5 box and of the one-pixel ring around the box
// differs from it. Gives "digit at x,y", or nothing.
std::optional<std::string> find_digit(const Pixels& p) {
  for (int y = -1; y + 5 <= p.height + 1; ++y)
    for (int x = -1; x + 3 <= p.width + 1; ++x)
      for (int d = 0; d < 10; ++d) {
        const char* glyph = kDigits[d];
        const std::optional<Color> first = p.at(x + (glyph[0] == '1' ? 0 : 1), y);
        if (!first || first->a == 0) continue;
        bool match = true;
        for (int ry = -1; ry <= 5 && match; ++ry)
          for (int rx = -1; rx <= 3 && match; ++rx) {
            const bool ink = rx >= 0 && rx < 3 && ry >= 0 && ry < 5 && glyph[ry * 3 + rx] == '1';
            const std::optional<Color> here = p.at(x + rx, y + ry);
            match = ink == (here && *here == *first);
          }
        if (match) return std::to_string(d) + " at " + std::to_string(x) + "," + std::to_string(y);
      }
  return std::nullopt;
}

class MapOverlayArtTest : public GraphicsTest {
 protected:
  static std::vector<std::string> overlay_sheets() {
    std::vector<std::string> names = {"cursor", "movement_arrows"};
    for (const char* colour : {"green", "red", "lightred", "lightblue", "blue", "lightyellow", "yellow", "lightpurple",
                               "lightgreen", "purple"})
      names.push_back(std::string("highlight_") + colour);
    for (const char* colour : {"red", "purple", "green", "blue"}) names.push_back(std::string("boundary_") + colour);
    return names;
  }
};

TEST_F(MapOverlayArtTest, NoSheetCarriesAFrameOrCellNumber) {
  use_engine_sprites();
  for (const std::string& name : overlay_sheets()) {
    const Surface sheet = sprites().get(name);
    ASSERT_FALSE(sheet.empty()) << name;
    const std::optional<std::string> digit = find_digit(Pixels(sheet));
    EXPECT_FALSE(digit) << name << ": " << *digit;
  }

  // The check finds a number drawn the old way on a highlight frame.
  Surface marked = engine::copy_surface(sprites().get("highlight_blue"));
  const char* glyph = kDigits[3];
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 3; ++col)
      if (glyph[row * 3 + col] == '1') marked.set_at(7 + col, 8 + row, Color{20, 48, 116, 255});
  EXPECT_EQ(find_digit(Pixels(marked)), "3 at 7,8");
}

TEST_F(MapOverlayArtTest, HighlightsAreTranslucentSquaresThatPulse) {
  use_engine_sprites();
  for (const std::string& name : overlay_sheets()) {
    if (name.rfind("highlight_", 0) != 0) continue;
    const Surface strip = sprites().get(name);
    ASSERT_EQ(strip.get_width(), 256) << name;
    std::set<int> fill_alphas;
    for (int frame = 0; frame < 16; ++frame) {
      // Inside its border every frame is one see-through colour.
      const Color fill = strip.get_at(frame * 16 + 8, 8);
      EXPECT_GT(fill.a, 0) << name << " frame " << frame;
      EXPECT_LT(fill.a, 255) << name << " frame " << frame;
      for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x) ASSERT_EQ(strip.get_at(frame * 16 + x, y), fill) << name << " frame " << frame;
      fill_alphas.insert(fill.a);
    }
    EXPECT_GE(fill_alphas.size(), 8u) << name << ": the fill pulses over the cycle";
  }
}

}  // namespace
}  // namespace qv::test
