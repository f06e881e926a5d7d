/*
 * Exercises the records that stand for image files: icon sheets, map animations, panoramas, map
 * sprites, map icons and portraits. Each is restored from its stored row, which may be a bare
 * name, a list or an object, and most are saved again to show that nothing is lost. File lists are
 * derived from the path set on the record. The last test replaces the shared image loader to watch
 * how a slot caches a picture, and puts the earlier loader back at the end.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <utility>

#include "data/resources/icon_sheet.h"
#include "data/resources/image_slot.h"
#include "data/resources/resource_seams.h"
#include "data/resources/map_animation_prefab.h"
#include "data/resources/map_icon.h"
#include "data/resources/map_sprite_prefab.h"
#include "data/resources/panorama.h"
#include "data/resources/portrait_prefab.h"
#include "utilities/json_value.h"
#include "utilities/record_error.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

Value image_json(const char* text) { return value_from_json(nlohmann::ordered_json::parse(text)); }

TEST(IconSheet, RowsNamesAndAliases) {
  // A bare string is a whole row: the sheet's name with no named icons.
  const IconSheet bare = IconSheet::restore(Value("Weapons"));
  EXPECT_EQ(bare.nid, "Weapons");
  EXPECT_TRUE(bare.subicon_dict().empty());
  EXPECT_TRUE(IconSheet::restore(image_json(R"({"nid": "W"})")).subicon_dict().empty());

  IconSheet items = IconSheet::restore(image_json(R"({"nid": "Items", "subicon_dict": {"Sword": [1, 0]}})"));
  EXPECT_EQ(items.get_index("Sword"), (Point{1, 0}));
  EXPECT_EQ(items.get_index("Axe"), std::nullopt);
  EXPECT_EQ(items.get_alias({1, 0}), "Sword");
  // A cell without a name gets one made of the sheet's nid and its column and row.
  EXPECT_EQ(items.get_alias({2, 3}), "Items 2, 3");
  items.set_alias("Sword", {4, 4});  // the name moves; its old cell is unnamed again
  EXPECT_EQ(items.get_alias({1, 0}), "Items 1, 0");
  EXPECT_EQ(items.get_alias({4, 4}), "Sword");
  EXPECT_EQ(IconSheet::restore(items.save()).save(), items.save());

  // The kind gives both sides of an icon, and they need not be equal: icons80 is 80 wide but 72
  // high.
  EXPECT_EQ(icon_size_of_kind("icons80")->width, 80);
  EXPECT_EQ(icon_size_of_kind("icons80")->height, 72);
  EXPECT_EQ(icon_size_of_kind("icons32")->height, 32);
  EXPECT_FALSE(icon_size_of_kind("portraits"));
}

TEST(MapAnimationPrefab, ThreeRowForms) {
  // The current form has explicit frame times, so they are taken as they are and not derived from
  // the speed.
  const MapAnimationPrefab current = MapAnimationPrefab::restore(image_json(R"({"nid": "Warp", "frame_x": 5,
    "frame_y": 2, "num_frames": 3, "speed": 50, "frame_times": "2,4,6", "use_frame_time": true})"));
  EXPECT_EQ(current.frame_x, 5);
  EXPECT_EQ(current.frame_y, 2);
  EXPECT_EQ(current.speed, 50);
  EXPECT_EQ(current.frame_times, (std::vector<int>{2, 4, 6}));
  EXPECT_TRUE(current.use_frame_time);

  const MapAnimationPrefab by_speed =
      MapAnimationPrefab::restore(image_json(R"({"nid": "A", "num_frames": 4, "speed": 100})"));
  EXPECT_EQ(by_speed.speed, 100);
  // With one speed for the whole animation, that speed is turned into a frame time and repeated
  // for each of the four frames: a speed of 100 gives 6.
  EXPECT_EQ(by_speed.frame_times, (std::vector<int>{6, 6, 6, 6}));
  EXPECT_FALSE(by_speed.use_frame_time);

  // In this form "speed" holds a list of frame times. They move to frame_times, the flag is turned
  // on, and speed itself takes its default of 75.
  const MapAnimationPrefab by_counts =
      MapAnimationPrefab::restore(image_json(R"({"nid": "B", "num_frames": 3, "speed": "3,3,5"})"));
  EXPECT_EQ(by_counts.speed, 75);
  EXPECT_EQ(by_counts.frame_times, (std::vector<int>{3, 3, 5}));
  EXPECT_TRUE(by_counts.use_frame_time);

  const Value saved = current.save();
  // Frame times are saved as comma-separated text, not as a list.
  EXPECT_EQ(saved.get("frame_times"), Value("2,4,6"));
  EXPECT_EQ(MapAnimationPrefab::restore(saved).save(), saved);

  const MapAnimationPrefab defaults = MapAnimationPrefab::restore(image_json(R"({"nid": "C"})"));
  EXPECT_EQ(defaults.speed, 75);
  // Without a frame count the record has one frame, and so one time.
  EXPECT_EQ(defaults.frame_times, (std::vector<int>{1}));
}

TEST(Panorama, FramePaths) {
  struct Case {
    int frames;
    std::vector<fs::path> paths;
    ResourcePaths used;
  };
  const fs::path folder = "F";
  // Several frames put a number from 0 before the extension, but a single frame uses the plain
  // file name.
  const Case cases[] = {
      {3, {folder / "Sky0.png", folder / "Sky1.png", folder / "Sky2.png"},
       {folder / "Sky0.png", folder / "Sky1.png", folder / "Sky2.png"}},
      {1, {folder / "Sky.png"}, {folder / "Sky.png"}},
      // No frame to draw, but its image is still its own when clean-up lists files.
      {0, {}, {folder / "Sky.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    Panorama sky = Panorama::restore(Value::list({"Sky", c.frames}));
    sky.set_full_path(folder / "Sky.png");
    EXPECT_EQ(sky.get_all_paths(), c.paths);
    EXPECT_EQ(sky.used_resources(), c.used);
    EXPECT_EQ(sky.save(), Value::list({"Sky", c.frames}));
  }
}

TEST(ImageRecords, MapSpritesIconsAndPortraits) {
  MapSpritePrefab sprite = MapSpritePrefab::restore(Value("Knight"));
  sprite.set_full_path(fs::path("F") / "Knight.png");
  // One map sprite owns two sheets, both named after the stem of its path.
  EXPECT_EQ(sprite.used_resources(),
            (ResourcePaths{fs::path("F") / "Knight-stand.png", fs::path("F") / "Knight-move.png"}));
  EXPECT_EQ(sprite.save(), Value("Knight"));

  EXPECT_EQ(MapIcon::restore(Value("castle")).save(), Value("castle"));
  EXPECT_EQ(MapIcon::DEFAULT, "map_node");
  // A map icon row has to be a string; a number is refused.
  EXPECT_THROW(MapIcon::restore(Value(3)), RecordError);

  const PortraitPrefab portrait =
      PortraitPrefab::restore(image_json(R"({"nid": "Eirene", "blinking_offset": [24, 32], "smiling_offset": [24, 48]})"));
  // The row leaves out the info offset, which then defaults to 0.
  EXPECT_EQ(portrait.info_offset, 0);
  EXPECT_EQ(portrait.blinking_offset, (Point{24, 32}));
  EXPECT_EQ(portrait.smiling_offset, (Point{24, 48}));
  EXPECT_EQ(PortraitPrefab::restore(portrait.save()).save(), portrait.save());
}

TEST(ImageSlot, LoadsOnceThroughTheInstalledLoader) {
  int loads = 0;
  // The exchange installs the counting loader and keeps the old one. The new loader refers to the
  // local counter, so it must not stay installed after this test ends.
  const ImageLoader previous = std::exchange(resource_seams().image_loader, [&](const fs::path& path) -> std::any {
    ++loads;
    // An empty result tells the slot that the file could not be read.
    if (path.filename() == "missing.png") return {};
    return path.string();
  });
  PortraitPrefab portrait;
  portrait.set_full_path("F/face.png");
  // Loading goes through a const view, so a slot has to fill itself even when its record is
  // read-only.
  const PortraitPrefab& view = portrait;
  const std::string* image = view.image.get_or_load<std::string>(view.full_path);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(*image, "F/face.png");
  // The same address means the stored picture was returned, not a new copy.
  EXPECT_EQ(view.image.get_or_load<std::string>(view.full_path), image);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(view.image.get<int>(), nullptr);  // another picture type gives nothing

  ImageSlot missing;
  EXPECT_EQ(missing.get_or_load<std::string>("missing.png"), nullptr);
  EXPECT_EQ(missing.get_or_load<std::string>("missing.png"), nullptr);
  // One load for the portrait plus two failed tries makes 3, since a failure is not remembered.
  EXPECT_EQ(loads, 3);  // an unreadable file is tried again
  resource_seams().image_loader = previous;
}

}  // namespace
}  // namespace qv
