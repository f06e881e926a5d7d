/*
 * Loads the bundled demo project through the whole resource loader and follows the references
 * between its records. It first walks each catalog for missing files, then checks fonts,
 * animations, effects and tile maps for names that must resolve in another catalog or in the same
 * record. A failure can therefore come from the demo's data as well as from the loader.
 */
#include <gtest/gtest.h>

#include "data/resources/resources.h"
#include "harness/test_support.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The bundled demo loads every resource kind into typed records whose
// files exist, and its fonts, animations and maps read as the engine
// needs them.
TEST(DemoResources, EveryKindLoadsWithTypedRecords) {
  Resources res;
  res.load(test::source_dir() / "demo.qvproj", 0);

  // Counting the files guards against a pass in which no record listed one.
  std::size_t files = 0;
  res.for_each_catalog([&](std::string_view kind, const auto& catalog) {
    SCOPED_TRACE(std::string(kind));
    // Music and sound effects are checked with their own records.
    if (kind != "music" && kind != "sfx") {
      EXPECT_FALSE(catalog.empty());
    }
    for (const auto& record : catalog) {
      for (const auto& path : record.used_resources()) {
        // An entry of the list may be empty when a record has no such file, so it is skipped
        // before being dereferenced.
        if (!path) continue;
        EXPECT_TRUE(fs::exists(*path)) << path->string();
        ++files;
      }
    }
  });
  EXPECT_GT(files, 0u);

  for (const Font& font : res.fonts) {
    SCOPED_TRACE(font.nid);
    ASSERT_NE(font.font_index(), nullptr);
    EXPECT_FALSE(font.font_index()->chartable.empty());
  }

  for (const CombatAnimation& anim : res.combat_anims) {
    SCOPED_TRACE(anim.nid);
    ASSERT_FALSE(anim.weapon_anims.empty());
    ASSERT_FALSE(anim.palettes.empty());
    // An animation stores palette nids only; the colours live in the combat palette catalog.
    for (const auto& [name, palette_nid] : anim.palettes) EXPECT_TRUE(res.combat_palettes.contains(palette_nid));
    for (const WeaponAnimation& weapon : anim.weapon_anims) {
      EXPECT_TRUE(weapon.poses.contains("Stand"));
      for (const Pose& pose : weapon.poses)
        for (const CombatAnimationCommand& command : pose.timeline)
          for (const Value& frame : command.get_frames()) {
            // A frame argument may be null, as in a command with no image, so just the strings are
            // looked up among the weapon's frames.
            if (frame.is_string()) {
              EXPECT_TRUE(weapon.frames.contains(frame.as_string())) << frame.as_string();
            }
          }
    }
  }
  for (const EffectAnimation& effect : res.combat_effects) EXPECT_FALSE(effect.poses.empty()) << effect.nid;

  // The project's palettes come first, the built-ins after them.
  EXPECT_TRUE(res.combat_palettes.contains("map_sprite_blue"));
  // Catalog order matters here: the last built-in palette must also be the last entry overall.
  EXPECT_EQ(res.combat_palettes.values().back()->nid, "map_sprite_dark_wait");

  for (const TileMapPrefab& map : res.tilemaps) {
    SCOPED_TRACE(map.nid);
    EXPECT_GT(map.width, 0);
    EXPECT_GT(map.height, 0);
    for (const std::string& tileset : map.tilesets) EXPECT_TRUE(res.tilesets.contains(tileset));
    for (const LayerGrid& layer : map.layers)
      for (const auto& [pos, sprite] : layer.sprite_grid) {
        // A sprite has to lie inside the map and name a tileset that was loaded.
        EXPECT_TRUE(map.check_bounds(pos));
        EXPECT_TRUE(res.tilesets.contains(sprite.tileset_nid));
      }
  }
}

}  // namespace
}  // namespace qv
