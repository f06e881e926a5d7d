/*
 * Checks map and tileset records: restoring and saving them, looking up terrain through stacked
 * layers, resizing a map with an offset, and choosing an autotile frame. Grid positions are "x,y"
 * strings in JSON and integer pairs in the records, so a round trip converts them both ways. Image
 * paths come from the path handed to set_full_path.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/resources/tilemap_prefab.h"
#include "data/resources/tileset.h"
#include "utilities/json_value.h"
#include "utilities/record_error.h"

namespace qv {
namespace {

Value tilemap_json(const char* text) { return value_from_json(nlohmann::ordered_json::parse(text)); }

TEST(TileMapPrefab, NewMapAndOlderSavedForms) {
  const TileMapPrefab fresh("new");
  EXPECT_EQ(fresh.width, 15);
  EXPECT_EQ(fresh.height, 10);
  EXPECT_EQ(fresh.layers.keys(), (std::vector<std::string>{"base"}));

  const TileMapPrefab old = TileMapPrefab::restore(tilemap_json(R"({"nid": "Old", "size": [20, 12],
    "layers": [{"nid": "base", "visible": true, "terrain_grid": {"12,3": "Plains"},
                "sprite_grid": {"12,3": ["Set", [4, 5]]}}],
    "tilesets": ["Set"]})"));
  // The JSON above has neither autotile_fps nor a layer's foreground; restoring fills in 29 and
  // false.
  EXPECT_EQ(old.autotile_fps, 29);
  EXPECT_EQ(old.width, 20);
  EXPECT_EQ(old.height, 12);
  ASSERT_EQ(old.layers.size(), 1u);
  EXPECT_FALSE(old.layers[0].foreground);
  EXPECT_EQ(*old.layers[0].get_terrain({12, 3}), "Plains");
  EXPECT_EQ(*old.layers[0].get_sprite({12, 3}), (TileSprite{"Set", {4, 5}}));
  EXPECT_EQ(old.tilesets, (std::vector<std::string>{"Set"}));

  const Value saved = old.save();
  // The filled-in defaults are written out, so the saved text holds more keys than the one read.
  // Comparing the dumped text also fixes the order of the keys.
  EXPECT_EQ(value_to_json(saved).dump(),
            R"({"nid":"Old","size":[20,12],"autotile_fps":29,"layers":[{"nid":"base","visible":true,)"
            R"("foreground":false,"terrain_grid":{"12,3":"Plains"},"sprite_grid":{"12,3":["Set",[4,5]]}}],)"
            R"("tilesets":["Set"]})");
  EXPECT_EQ(TileMapPrefab::restore(saved).save(), saved);

  // Two forms are refused: a layer that has nothing but its nid, and a grid key whose numbers are
  // not separated by a comma.
  EXPECT_THROW(TileMapPrefab::restore(tilemap_json(R"({"nid": "X", "layers": [{"nid": "base"}]})")), RecordError);
  EXPECT_THROW(TileMapPrefab::restore(tilemap_json(R"({"nid": "X", "layers": [{"nid": "b", "visible": true,
    "terrain_grid": {"12;3": "Plains"}}]})")), RecordError);
}

TEST(TileMapPrefab, TerrainComesFromTheTopVisibleLayer) {
  TileMapPrefab map("m");
  map.layers[0].terrain_grid[{2, 2}] = "Plains";
  LayerGrid top;
  top.nid = "top";
  top.terrain_grid[{2, 2}] = "Forest";
  // Later layers lie above earlier ones, so the appended layer covers "base" at {2, 2}.
  map.layers.append(std::move(top));

  EXPECT_EQ(map.get_terrain({2, 2}), "Forest");
  map.layers.get("top")->visible = false;
  EXPECT_EQ(map.get_terrain({2, 2}), "Plains");
  EXPECT_EQ(map.get_base_terrain({2, 2}), "Plains");
  // No layer has an entry at {3, 3}, which gives nullopt rather than a default terrain.
  EXPECT_EQ(map.get_terrain({3, 3}), std::nullopt);
  map.layers[0].visible = false;
  // Hiding both layers leaves no terrain, although their grids still hold the entries.
  EXPECT_EQ(map.get_terrain({2, 2}), std::nullopt);
}

TEST(TileMapPrefab, ResizeMovesEntriesAndDropsThoseOutside) {
  // Fills both edges of the 15 wide map, terrain in column 0 and sprites in column 14, so that a
  // shift by one column in either direction can be seen.
  const auto filled = [] {
    TileMapPrefab map("m");
    for (int y = 0; y < 10; ++y) {
      map.layers[0].terrain_grid[{0, y}] = "Left";
      map.layers[0].set_sprite({14, y}, "Set", {0, 0});
    }
    return map;
  };
  TileMapPrefab right = filled();
  // The last two arguments are added to each position: column 0 moves to 1 and column 14 to 15,
  // the last column of a map 16 wide, so all twenty entries survive.
  right.resize(16, 10, 1, 0);
  EXPECT_EQ(right.width, 16);
  EXPECT_EQ(right.layers[0].terrain_grid.size(), 10u);
  EXPECT_EQ(right.layers[0].sprite_grid.size(), 10u);
  EXPECT_EQ(*right.layers[0].get_terrain({1, 4}), "Left");
  EXPECT_NE(right.layers[0].get_sprite({15, 4}), nullptr);
  EXPECT_EQ(right.layers[0].get_terrain({0, 4}), nullptr);

  TileMapPrefab left = filled();
  // With an offset of -1, column 0 would become -1 and is dropped, while column 14 moves to 13.
  left.resize(16, 10, -1, 0);
  EXPECT_TRUE(left.layers[0].terrain_grid.empty());  // column 0 fell off
  EXPECT_EQ(left.layers[0].sprite_grid.size(), 10u);
  EXPECT_NE(left.layers[0].get_sprite({13, 0}), nullptr);
}

TEST(TileSet, AutotilePathAndFrames) {
  TileSet plain = TileSet::restore(tilemap_json(R"({"nid": "Plain", "terrain_grid": {"1,2": "Sea"}})"));
  plain.set_full_path(std::filesystem::path("F") / "Plain.png");
  // A tileset without autotiles still reports two slots, the second one empty.
  EXPECT_EQ(plain.used_resources(),
            (ResourcePaths{std::filesystem::path("F") / "Plain.png", std::nullopt}));
  EXPECT_EQ(plain.terrain_grid.at({1, 2}), "Sea");

  TileSet animated = TileSet::restore(tilemap_json(R"({"nid": "Coast", "terrain_grid": {}, "autotiles": {"3,4": 2}})"));
  animated.set_full_path(std::filesystem::path("F") / "Coast.png");
  // The autotile image is named after the main one, with "_autotiles" before the ending.
  EXPECT_EQ(animated.autotile_full_path, std::filesystem::path("F") / "Coast_autotiles.png");
  EXPECT_EQ(animated.autotiles.at({3, 4}), 2);
  EXPECT_EQ(TileSet::restore(animated.save()).save(), animated.save());

  // The frame does not keep growing with the first argument: at 29, 1000 gives frame 2 but 8000
  // gives 0. A second argument of 0 is accepted and gives frame 0.
  EXPECT_EQ(autotile_frame(1000, 29), 2);
  EXPECT_EQ(autotile_frame(8000, 29), 0);
  EXPECT_EQ(autotile_frame(8000, 0), 0);
}

}  // namespace
}  // namespace qv
