// The editor's pictures of tilesets and map icons.

#include "engine/graphics/sprites/resource_pixmaps.h"

#include <gtest/gtest.h>

#include "engine/graphics/graphics_fixture.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

using PixmapTest = test::GraphicsTest;

// A sheet whose 16x16 cell (x, y) is coloured (x, y, 0).
Surface numbered_sheet(int columns, int rows) {
  // The colour of a cell is its position, so one pixel read back tells which cell was cut.
  Surface sheet = engine::create_surface({columns * 16, rows * 16});
  for (int x = 0; x < columns; ++x)
    for (int y = 0; y < rows; ++y)
      engine::fill(sheet, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 255},
                   engine::Rect{x * 16, y * 16, 16, 16});
  return sheet;
}

engine::Color corner(const Surface& tile) { return tile.get_at(0, 0); }

TEST_F(PixmapTest, TilesAreCutFromTheKeptSheetAndAnimatedTilesByTheirFrame) {
  TileSet tileset;
  tileset.nid = "Plains";
  // Tile (2, 1) is animated and takes its frames from column 3 of the autotile sheet, one frame
  // per row.
  tileset.autotiles[{2, 1}] = 3;
  // The autotile sheet: column c, frame f coloured (c, f, 0).
  engine::save_surface(numbered_sheet(4, 16), "Plains_autotiles.png");
  tileset.set_full_path("Plains.png");
  set_pixmap(tileset, numbered_sheet(5, 3));
  EXPECT_EQ(tileset.width, 5);
  EXPECT_EQ(tileset.height, 3);
  // A part tile is not counted.
  TileSet measured;
  // 88 / 16 = 5.5 and 50 / 16 = 3.125, both cut to whole tiles.
  set_pixmap(measured, engine::create_surface({88, 50}));
  EXPECT_EQ(measured.width, 5);
  EXPECT_EQ(measured.height, 3);

  EXPECT_EQ(get_pixmap(tileset, {4, 2}).get_size(), (engine::Size{16, 16}));
  EXPECT_EQ(corner(get_pixmap(tileset, {4, 2})), (engine::Color{4, 2, 0, 255}));
  for (const Point outside : {Point{5, 0}, Point{0, 3}, Point{-1, 0}})
    EXPECT_TRUE(get_pixmap(tileset, outside).empty()) << outside.x << "," << outside.y;

  struct Case {
    std::int64_t ms;
    int fps;
    engine::Color shown;
  };
  // At 29 a frame lasts about 483 ms: 1000 / 483 is 2, and 8000 / 483 is 16, which wraps over the
  // 16 rows.
  const std::vector<Case> cases = {
      {0, 29, {3, 0, 0, 255}},     {1000, 29, {3, 2, 0, 255}},  // 1000 / 483 -> frame 2
      {8000, 29, {3, 0, 0, 255}},  // frame 16 wraps to 0
      {1000, 0, {2, 1, 0, 255}},   // a still animation shows the sheet's own tile
  };
  for (const Case& c : cases)
    EXPECT_EQ(corner(get_pixmap(tileset, {2, 1}, c.ms, c.fps)), c.shown) << c.ms << " ms at " << c.fps;
}

TEST_F(PixmapTest, MapIconIsReadOnceAndAMissingFileIsReportedOnce) {
  engine::save_surface(numbered_sheet(1, 1), "map_node.png");
  MapIcon icon;
  icon.nid = "map_node";
  icon.set_full_path("map_node.png");
  const Surface first = get_pixmap(icon);
  ASSERT_EQ(first.get_size(), (engine::Size{16, 16}));
  // With the file gone, a second read from disk could not succeed, so the same picture must come
  // from the record.
  std::filesystem::remove("map_node.png");
  EXPECT_TRUE(get_pixmap(icon).same_as(first)) << "kept on the record";

  MapIcon missing;
  missing.nid = "castle";
  missing.set_full_path("castle.png");
  test::LogCapture log;
  EXPECT_TRUE(get_pixmap(missing).empty());
  EXPECT_TRUE(get_pixmap(missing).empty());
  // Errors and warnings are summed, so the test fixes that there is one message, not its level.
  EXPECT_EQ(log.count(LogLevel::Error) + log.count(LogLevel::Warning), 1u);
}

TEST_F(PixmapTest, SheetsHeldInMemoryAreWrittenAsPng) {
  EXPECT_TRUE(save_slot_image(std::any(numbered_sheet(2, 1)), "sheet.png"));
  // x = 16 is the first pixel of cell (1, 0), whose red is 1.
  EXPECT_EQ(engine::image_load("sheet.png").get_at(16, 0), (engine::Color{1, 0, 0, 255}));
  // An any that holds something other than a picture is refused before a file is created.
  EXPECT_FALSE(save_slot_image(std::any(std::string("not a picture")), "text.png"));
  EXPECT_FALSE(std::filesystem::exists("text.png"));
}

}  // namespace
}  // namespace qv
