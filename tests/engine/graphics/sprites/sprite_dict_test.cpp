/*
 * Checks the sprite dictionary against small PNG files that each test writes for itself. A name
 * becomes known when a folder is scanned, by reset() for the engine's own images or by
 * load_sprites() for another folder. A picture file is handed out only after load_images(), and
 * its pixels are read at the lookup. The tests therefore write files first, then register them,
 * then call load_images(), and use distinct colours to tell which file answered.
 */
#include "engine/graphics/sprites/sprite_dict.h"

#include <gtest/gtest.h>

#include "engine/graphics/graphics_fixture.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

using engine::Color;

class SpriteDictTest : public test::GraphicsTest {};

TEST_F(SpriteDictTest, LookupsByNameWithTheirFallbacks) {
  write_png("sprites/bg_black_tile.png", solid(16, 16, {0, 0, 0, 255}));
  write_png("sprites/cursor.png", solid(2, 2, {9, 9, 9, 255}));
  sprites().reset();
  sprites().load_images();

  EXPECT_EQ(sprites().get("cursor").get_at(0, 0), (Color{9, 9, 9, 255}));
  // With no second argument, an unknown name answers with "bg_black_tile", which is why that file
  // is written above.
  EXPECT_TRUE(sprites().get("nowhere").same_as(sprites().get("bg_black_tile")));
  // An empty fallback name gives an empty surface, and so does a fallback that is unknown itself.
  // Only operator[] throws.
  EXPECT_FALSE(sprites().get("nowhere", ""));
  EXPECT_FALSE(sprites().get("nowhere", "also_nowhere"));
  EXPECT_TRUE(sprites().get("nowhere", "cursor").same_as(sprites().get("cursor")));
  EXPECT_THROW(sprites()["nowhere"], std::out_of_range);

  // Registered after the last load: known, but without a picture yet.
  write_png("late/late.png", solid(1, 1, {1, 2, 3, 255}));
  sprites().load_sprites(scratch.path() / "late");
  EXPECT_TRUE(sprites().contains("late"));
  EXPECT_FALSE(sprites().get("late"));
  sprites().load_images();
  EXPECT_TRUE(sprites().get("late"));
}

TEST_F(SpriteDictTest, FileNamesDecideEntriesAndTheProjectsImagesWin) {
  write_png("sprites/menus/a.png", solid(1, 1, {10, 0, 0, 255}));
  write_png("sprites/windows/a.png", solid(1, 1, {20, 0, 0, 255}));
  write_png("sprites/b.PNG", solid(1, 1, {30, 0, 0, 255}));
  sprites().reset();

  EXPECT_TRUE(sprites().contains("a"));
  EXPECT_FALSE(sprites().contains("b")) << "an upper-case ending is not an image";
  EXPECT_FALSE(sprites().contains("b.PNG"));
  // The two files named a.png share one entry because the folder is not part of the name, and
  // b.PNG adds none: 1 + 1 = 2.
  EXPECT_EQ(sprites().size(), 2u) << "one \"a\" and the built-in \"bg_black\"";

  const auto custom = write_png("project/custom_sprites/deep/a.png", solid(1, 1, {40, 0, 0, 255}));
  sprites().load_sprites(Resources::get_sprites(scratch.path() / "project", "custom_sprites"));
  ASSERT_TRUE(std::holds_alternative<BasicSprite>(sprites()["a"]));
  EXPECT_EQ(std::get<BasicSprite>(sprites()["a"]).full_path, custom);
  sprites().load_images();
  // Red tells the three files apart: 10 is menus, 20 is windows and 40 is the project's.
  EXPECT_EQ(sprites().get("a").get_at(0, 0).r, 40);

  sprites().reset();
  EXPECT_EQ(std::get<BasicSprite>(sprites()["a"]).full_path.parent_path().filename(), "windows")
      << "a reset forgets the project's images";
}

TEST_F(SpriteDictTest, BuiltInBlackScreenIsConvertedOnceOnFirstRead) {
  sprites().reset();
  // The reference is held across the lookup below, so the test sees the conversion happen in the
  // stored entry itself.
  auto& black = std::get<SpecialSprite>(sprites()["bg_black"]);
  EXPECT_FALSE(black.converted());
  const Surface first = sprites().get("bg_black");
  EXPECT_TRUE(black.converted());
  EXPECT_EQ(first.get_size(), (engine::Size{240, 160}));
  EXPECT_TRUE(first.has_per_pixel_alpha());
  EXPECT_EQ(first.get_at(239, 159), (Color{0, 0, 0, 255}));
  // The second lookup must share the first one's surface; equal pixels in a fresh conversion would
  // not be enough.
  EXPECT_TRUE(sprites().get("bg_black").same_as(first));
}

TEST_F(SpriteDictTest, AnUnreadableFileIsReportedAndTheOthersStillLoad) {
  test::write_file("sprites/broken.png", "not a picture");
  write_png("sprites/fine.png", solid(1, 1, {5, 5, 5, 255}));
  sprites().reset();
  test::LogCapture log;
  sprites().load_images();
  EXPECT_FALSE(log.contains("could not be read")) << "nothing is read before its first lookup";
  // The empty fallback keeps a replacement picture from hiding the failed read.
  EXPECT_FALSE(sprites().get("broken", ""));
  EXPECT_TRUE(log.contains("Engine image \"broken\" could not be read")) << "names the image";
  EXPECT_TRUE(sprites().get("fine", ""));
}

// Start-up marks the images; each file is read at its first lookup, once,
// and read again only after the next load_images.
TEST_F(SpriteDictTest, AnImageIsReadAtItsFirstLookupOnly) {
  // Red numbers the versions of the file: 1 is overwritten before any lookup, 2 is the one first
  // read, and 3 shows only after another load_images().
  write_png("sprites/banner.png", solid(1, 1, {1, 0, 0, 255}));
  sprites().reset();
  sprites().load_images();
  write_png("sprites/banner.png", solid(1, 1, {2, 0, 0, 255}));
  EXPECT_EQ(sprites().get("banner").get_at(0, 0).r, 2) << "read at the lookup, not at load_images";
  write_png("sprites/banner.png", solid(1, 1, {3, 0, 0, 255}));
  EXPECT_EQ(sprites().get("banner").get_at(0, 0).r, 2) << "kept after the first read";
  sprites().load_images();
  EXPECT_EQ(sprites().get("banner").get_at(0, 0).r, 3);
}

}  // namespace
}  // namespace qv
