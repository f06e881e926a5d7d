/*
 * Checks window frames and highlight bars built from small base pictures. A frame is assembled
 * from 8x8 pieces, and cells may choose among several, so the tests paint each piece of a base in
 * a colour that encodes its column and row and read back which piece a cell shows. Bases are
 * written as files, registered with load_sprites() and made available with load_images() before
 * any frame is built. Golden images cover the engine's own windows.
 */
#include "engine/graphics/sprites/window_frame.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/graphics/graphics_fixture.h"
#include "harness/golden_image.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

using engine::Color;

class WindowFrameTest : public test::GraphicsTest {
 protected:
  // A base of w x h whose every 8x8 piece has its own colour: red = column,
  // green = row (pieces counted from 0, times 20), blue 99.
  static Surface piece_coded(int w, int h) {
    Surface base = engine::create_surface({w, h}, true);
    // Integer division gives all pixels of a piece one colour: x from 16 to 23 gives 2 * 20 = 40.
    // A channel holds at most 255, so a side can have up to 13 pieces before the codes wrap.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        base.set_at(x, y, {static_cast<std::uint8_t>(x / 8 * 20), static_cast<std::uint8_t>(y / 8 * 20), 99, 255});
    return base;
  }
  // The piece (column, row) of a piece-coded base that the frame shows at
  // the 8x8 cell (cx, cy); (-1, -1) for transparent.
  static engine::Point piece_at(const Surface& frame, int cx, int cy) {
    // Samples one pixel inside the cell, so cell (4, 2) is read at (35, 19). Dividing by 20 below
    // undoes the coding.
    const Color c = frame.get_at(cx * 8 + 3, cy * 8 + 3);
    if (c.a == 0) return {-1, -1};
    return {c.r / 20, c.g / 20};
  }
};

TEST_F(WindowFrameTest, GoldenDefaultWindowOf50By30IsCutTo48By24) {
  use_engine_sprites();
  const Surface frame = create_base_surf(50, 30);
  // Sizes are rounded down to whole pieces: 50 / 8 = 6 pieces or 48 pixels, 30 / 8 = 3 pieces or
  // 24 pixels.
  EXPECT_EQ(frame.get_size(), (engine::Size{48, 24}));
  EXPECT_TRUE(frame.has_per_pixel_alpha());
  EXPECT_GOLDEN(frame, "menu_bg_base");
  EXPECT_GOLDEN(create_base_surf(50, 30, ""), "menu_bg_base") << "an empty name is the default window";
}

TEST_F(WindowFrameTest, GoldenSeededParchmentVariesItsPieces) {
  use_engine_sprites();
  // The pieces are picked at random, so the seed must be set right before the frame is built for
  // the picture to repeat.
  seed_cosmetic_random(7);
  EXPECT_GOLDEN(create_base_surf(64, 48, "menu_bg_parchment"), "menu_bg_parchment");
}

TEST_F(WindowFrameTest, PiecesGoWhereTheyBelong) {
  write_png("bases/coded_bg.png", piece_coded(40, 32));  // 5 x 4 pieces
  sprites().load_sprites(scratch.path() / "bases");
  sprites().load_images();
  const Surface frame = create_base_surf(48, 40, "coded_bg");  // 6 x 5 cells
  for (int cy = 0; cy < 5; ++cy)
    for (int cx = 0; cx < 6; ++cx) {
      SCOPED_TRACE(testing::Message() << "cell " << cx << ", " << cy);
      // Outer cells take the base's outer pieces, inner cells its inner ones.
      const engine::Point p = piece_at(frame, cx, cy);
      // Which inner piece is picked is left to chance, so a range is checked: columns 1 to 3 for
      // inner cells, exactly 0 or 4 for the outer ones. Rows work alike with 1 to 2, and 0 or 3.
      const int x_low = cx == 0 ? 0 : cx == 5 ? 4 : 1, x_high = cx == 0 ? 0 : cx == 5 ? 4 : 3;
      const int y_low = cy == 0 ? 0 : cy == 4 ? 3 : 1, y_high = cy == 0 ? 0 : cy == 4 ? 3 : 2;
      EXPECT_TRUE(p.x >= x_low && p.x <= x_high) << p.x;
      EXPECT_TRUE(p.y >= y_low && p.y <= y_high) << p.y;
    }
}

TEST_F(WindowFrameTest, APictureWithoutBgIsPastedAsIs) {
  write_png("bases/banner.png", solid(20, 10, {1, 2, 3, 255}));
  write_png("bases/name_tag.png", piece_coded(24, 24));
  sprites().load_sprites(scratch.path() / "bases");
  sprites().load_images();

  const Surface pasted = create_base_surf(64, 16, "banner");
  EXPECT_EQ(pasted.get_size(), (engine::Size{64, 16}));
  // The 20 x 10 picture lies at the top left, so (19, 9) is its last pixel and x = 20 is already
  // transparent.
  EXPECT_EQ(pasted.get_at(19, 9), (Color{1, 2, 3, 255}));
  EXPECT_EQ(pasted.get_at(20, 0).a, 0);

  // This name has no "bg" either, yet the height is cut from 17 to 16, which shows that it is
  // built from pieces.
  EXPECT_EQ(create_base_surf(64, 17, "name_tag").get_size(), (engine::Size{64, 16})) << "name_tag is sliced";
}

// Bases the pieces do not fit: never a choice from an empty set, the
// missing pieces transparent and one warning.
TEST_F(WindowFrameTest, BasesWithoutEveryPieceLeaveThemTransparent) {
  write_png("bases/small_bg.png", piece_coded(16, 16));  // corners only
  write_png("bases/odd_bg.png", piece_coded(29, 27));    // 24 x 24 usable
  sprites().load_sprites(scratch.path() / "bases");
  sprites().load_images();

  test::LogCapture log;
  // 32 x 24 makes 4 x 3 cells, so cell (3, 2) is the bottom right corner and takes the base's last
  // piece, (1, 1).
  const Surface small = create_base_surf(32, 24, "small_bg");
  EXPECT_EQ(log.count(LogLevel::Warning), 1u);
  EXPECT_EQ(piece_at(small, 0, 0), (engine::Point{0, 0}));
  EXPECT_EQ(piece_at(small, 3, 2), (engine::Point{1, 1}));
  EXPECT_EQ(piece_at(small, 1, 0), (engine::Point{-1, -1})) << "no top piece";
  EXPECT_EQ(piece_at(small, 1, 1), (engine::Point{-1, -1})) << "no fill piece";

  log.clear();
  // Of 29 x 27 pixels only 3 x 3 whole pieces count; the leftover strips must not supply the right
  // or bottom edge. Its single inner piece, (1, 1), is the only choice for the fill.
  const Surface odd = create_base_surf(40, 24, "odd_bg");
  EXPECT_EQ(log.count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.contains("odd_bg"));
  EXPECT_EQ(piece_at(odd, 4, 2), (engine::Point{2, 2})) << "the corner of the 24 x 24 cut";
  EXPECT_EQ(piece_at(odd, 2, 1), (engine::Point{1, 1}));

  // Cleared so that the count below covers the next call alone.
  log.clear();
  EXPECT_EQ(create_base_surf(8, 8, "small_bg").get_size(), (engine::Size{8, 8}));
  EXPECT_EQ(log.count(LogLevel::Warning), 0u) << "a frame with no edges needs no edge pieces";
}

TEST_F(WindowFrameTest, HighlightBarRepeatsItsFourthColumn) {
  Surface highlight = engine::create_surface({6, 3}, true);
  // The columns hold red 10, 20, 30, 40, 50 and 60, which makes each one recognisable in the
  // result.
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 3; ++y) highlight.set_at(x, y, {static_cast<std::uint8_t>(10 * (x + 1)), 0, 0, 255});
  write_png("bases/equipment_highlight.png", highlight);
  sprites().load_sprites(scratch.path() / "bases");
  sprites().load_images();

  const Surface five = create_highlight_surf(5);
  ASSERT_EQ(five.get_size(), (engine::Size{5, 3}));
  // Two columns are kept at each end and the middle is filled with the fourth, 40. The third, 30,
  // does not appear.
  const int want[5] = {10, 20, 40, 50, 60};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(five.get_at(x, 2).r, want[x]) << "column " << x;
  // At width 9 the end pair stands at 7 and 8, so column 6 is still filling.
  EXPECT_EQ(create_highlight_surf(9).get_at(6, 0).r, 40);

  // Caught by hand because the message is checked as well as the type.
  try {
    create_highlight_surf(4);
    ADD_FAILURE() << "a bar of 4 pixels is refused";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "Highlight surf too short - why are you even calling this?");
  }
}

}  // namespace
}  // namespace qv
