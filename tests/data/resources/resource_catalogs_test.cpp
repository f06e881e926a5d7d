/*
 * Checks that the resource catalogs fill themselves from manifest values and derive file paths
 * from the folder handed to load. JSON text becomes a Value through a small helper, load turns its
 * rows into records, and the tests read those back by index or by nid. The palette tests also pin
 * down how a project's palettes merge with the built-in ones.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/resources/default_palettes.h"
#include "data/resources/palette_catalog.h"
#include "data/resources/resource_catalogs.h"
#include "data/resources/tilemap_catalog.h"
#include "utilities/json_value.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

Value json(const char* text) { return value_from_json(nlohmann::ordered_json::parse(text)); }

TEST(PaletteCatalog, EmptyDataGivesTheTenBuiltInsInOrder) {
  PaletteCatalog catalog;
  EXPECT_TRUE(catalog.empty());  // nothing before a project is loaded
  // Loading adds the built-ins even when the manifest is an empty list, so a catalog is empty only
  // until load has run.
  catalog.load("F/combat_palettes", Value::list());
  ASSERT_EQ(catalog.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    const Palette& palette = catalog[i];
    EXPECT_EQ(palette.nid, default_palettes()[i].nid);
    ASSERT_EQ(palette.colors.size(), 16u);
    EXPECT_EQ(palette.colors.front().first, (Point{0, 0}));
    EXPECT_EQ(palette.colors.back().first, (Point{7, 1}));
  }
  EXPECT_EQ(*catalog.get("map_sprite_dark_green")->get({2, 0}), (Color3{64, 156, 80}));
  EXPECT_TRUE(catalog.get("map_sprite_dark_green")->used_resources().empty());
}

TEST(PaletteCatalog, AProjectPaletteOfABuiltInNameKeepsItsColours) {
  PaletteCatalog catalog;
  catalog.load("F/combat_palettes", json(R"([["Fire", [[[0, 0], [1, 2, 3]]]],
                                             ["map_sprite_red", [[[0, 0], [9, 9, 9]]]]])"));
  // Two project rows and ten built-ins make 11 rather than 12, because the built-in map_sprite_red
  // gives way to the project's palette of that nid.
  ASSERT_EQ(catalog.size(), 11u);
  EXPECT_EQ(catalog[0].nid, "Fire");
  EXPECT_EQ(catalog[1].nid, "map_sprite_red");
  EXPECT_EQ(catalog.get("map_sprite_red")->get_colors(), (std::vector<Color3>{{9, 9, 9}}));
  EXPECT_EQ(catalog[2].nid, "map_sprite_blue");  // the other nine follow in their order
  EXPECT_EQ(catalog[3].nid, "map_sprite_green");
  EXPECT_EQ(catalog[10].nid, "map_sprite_dark_wait");
}

TEST(ResourceCatalogs, KindsFileEndingsAndBasePaths) {
  FontCatalog fonts;
  fonts.load("F", json(R"([{"nid": "text"}])"));
  EXPECT_EQ(fonts.get("text")->file_name, fs::path("F") / "text");
  EXPECT_EQ(fonts.title(), "fonts");

  MapSpriteCatalog sprites;
  sprites.load("F", json(R"(["Knight"])"));
  // A map sprite's row is a bare nid, and the stand image adds "-stand.png" to it; the font's
  // file_name above gets no ending at all.
  EXPECT_EQ(sprites.get("Knight")->stand_full_path, fs::path("F") / "Knight-stand.png");
  EXPECT_TRUE(sprites.info().categorized);

  TileMapCatalog tilemaps;
  tilemaps.load("F", json(R"([{"nid": "ch1", "size": [4, 3], "layers": [], "tilesets": []}])"));
  EXPECT_EQ(tilemaps.get("ch1")->width, 4);
  EXPECT_EQ(tilemaps.manifest(), "tilemap.json");
  EXPECT_EQ(TileMapCatalog::data_folder, "tilemap_data");

  EXPECT_EQ(Icon80Catalog::icon_size.height, 72);
  EXPECT_EQ(Icon16Catalog().info().kind, "icons16");
  EXPECT_EQ(MapIconCatalog::DEFAULT(), "map_node");
}

}  // namespace
}  // namespace qv
