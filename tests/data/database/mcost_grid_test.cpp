/*
 * Checks the movement cost grid, terrain records and the minimap type tables. The grid keeps one
 * row per terrain and one column per unit type beside two lists of names, and a lookup by name
 * depends on costs and names staying in step through each insert and delete. Saved grids whose
 * rows do not fit the name lists are adjusted on loading and the mismatch is logged.
 */
#include "data/database/mcost_grid.h"

#include <gtest/gtest.h>

#include "data/database/json_fixture.h"
#include "data/database/minimap_catalog.h"
#include "data/database/terrain.h"
#include "harness/log_capture.h"
#include "utilities/errors.h"
#include "utilities/record_error.h"

namespace qv {
namespace {

using test::from_json;

// Arguments are the rows of costs, then the row names, then the column names. Horse on Forest is
// second column, second row, so 3.
McostGrid plain_forest() { return McostGrid({{1, 2}, {2, 3}}, {"Plain", "Forest"}, {"Foot", "Horse"}); }

TEST(McostGrid, AddColumnAndLookUpByNames) {
  McostGrid grid = plain_forest();
  // A new column costs 1 on each terrain until it is set.
  grid.add_column("Flier");
  EXPECT_EQ(grid.width(), 3u);
  EXPECT_EQ(grid.get_row(0), (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(grid.get_row(1), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(grid.get_mcost("Horse", "Forest"), 3);
  // Positions are column first, then row, the reverse of how the nested lists are indexed.
  // Swapping them happens to give 2 here as well, so do not take this line as proof of the order.
  EXPECT_EQ(grid.get({1, 0}), 2);  // column Horse, row Plain
  EXPECT_THROW(grid.get_mcost("Boat", "Forest"), ValueError);
  EXPECT_THROW(grid.get_mcost("Foot", "Lava"), ValueError);
}

TEST(McostGrid, ColumnAndRowOperations) {
  McostGrid grid = plain_forest();
  // One cost per terrain, from the top row down: 5 goes to Plain and 6 to Forest.
  grid.set_column(0, {5, 6});
  EXPECT_EQ(grid.get_mcost("Foot", "Plain"), 5);
  EXPECT_EQ(grid.get_mcost("Foot", "Forest"), 6);
  EXPECT_EQ(grid.get_column(1), (std::vector<int>{2, 3}));

  // The index is where the new row will stand, so Plain and Forest move down by one.
  grid.insert_row("Sea", 0);
  EXPECT_EQ(grid.get_terrain_types(), (std::vector<std::string>{"Sea", "Plain", "Forest"}));
  EXPECT_EQ(grid.get_row(0), (std::vector<int>{1, 1}));
  grid.insert_column("Boat", 1);
  EXPECT_EQ(grid.get_unit_types(), (std::vector<std::string>{"Foot", "Boat", "Horse"}));
  // Forest is now row 2. Its 6 came from set_column, the 1 from the new Boat column between, and
  // the 3 is the original Horse cost.
  EXPECT_EQ(grid.get_row(2), (std::vector<int>{6, 1, 3}));
  // Removes Foot and then Sea. The lookup by name below still finds 3, which it would not if a
  // name were removed without its costs.
  grid.delete_column(0);
  grid.delete_row(0);
  EXPECT_EQ(grid.get_mcost("Horse", "Forest"), 3);
  EXPECT_EQ(grid.height(), 2u);
}

TEST(McostGrid, SaveIsACopy) {
  McostGrid grid = plain_forest();
  const Value saved = grid.save();
  // Changes the grid after saving. The saved value must still hold 1 in that cell, so it cannot
  // share storage with the grid.
  grid.set({0, 0}, 99);
  EXPECT_EQ(test::to_json(saved).dump(), R"([[[1,2],[2,3]],["Plain","Forest"],["Foot","Horse"]])");
  EXPECT_EQ(McostGrid::from_saved(saved).get({0, 0}), 1);
}

TEST(McostGrid, MismatchedRowsAreSquaredUpWithAMessage) {
  test::LogCapture logs;
  // Forest lacks a cost for Horse, and there is no row at all for Sea.
  const McostGrid grid =
      McostGrid::from_saved(from_json(R"([[[1, 2, 7], [2]], ["Plain", "Forest", "Sea"], ["Foot", "Horse"]])"));
  EXPECT_EQ(grid.get_row(0), (std::vector<int>{1, 2}));
  EXPECT_EQ(grid.get_mcost("Horse", "Forest"), 1);
  EXPECT_EQ(grid.get_mcost("Horse", "Sea"), 1);
  EXPECT_TRUE(logs.contains("has 2 rows for 3 terrain types"));
  EXPECT_TRUE(logs.contains("row \"Forest\" has 1 costs for 2 unit types"));
  EXPECT_TRUE(logs.contains("row \"Plain\" has 3 costs for 2 unit types"));
}

TEST(Terrain, ColourIsRequiredAndRestoredAsATriple) {
  const Terrain terrain =
      Terrain::restore(from_json(R"({"nid": "Plains", "name": "Plains", "color": [10, 20, 30], "opaque": null})"));
  EXPECT_EQ(terrain.color, (Color3{10, 20, 30}));
  EXPECT_FALSE(terrain.opaque);
  EXPECT_THROW(Terrain::restore(from_json(R"({"nid": "Plains", "name": "Plains"})")), RecordError);

  TerrainCatalog catalog;
  // The arguments are the platform and the movement type; the remaining fields, such as the
  // minimap type, take defaults.
  Terrain& fresh = catalog.create_new("Arena", "Normal");
  EXPECT_EQ(fresh.nid, "New Terrain");
  EXPECT_EQ(fresh.minimap, "Grass");
  EXPECT_EQ(fresh.platform, "Arena");
  EXPECT_EQ(fresh.mtype, "Normal");
}

TEST(MinimapCatalog, ThirtyOneTypesFromGrassToLavaCoast) {
  const auto types = MinimapCatalog::get_minimap_types();
  ASSERT_EQ(types.size(), 31u);
  EXPECT_EQ(types.front().first, "Grass");
  EXPECT_EQ(types.front().second, (Point{1, 0}));
  EXPECT_EQ(types[19].first, "Wall");  // the complex table follows the 19 single keys
  EXPECT_EQ(types.back().first, "Lava_Coast");
  EXPECT_EQ(types.back().second, (Point{0, 10}));
  // The lookup returns an optional, so a key that is not in the given table, such as Sea in the
  // single one, gives no value.
  EXPECT_EQ(MinimapCatalog::lookup(MinimapCatalog::single_map(), "Mountain"), (Point{4, 1}));
  EXPECT_FALSE(MinimapCatalog::lookup(MinimapCatalog::single_map(), "Sea"));
}

}  // namespace
}  // namespace qv
