// The game object's lookups for the board rules: terrain under regions,
// regions under a tile and their memo, formation spots and fog settings.

#include <gtest/gtest.h>

#include "data/database/database.h"
#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/board/game_board.h"
#include "engine/component_system/native_components.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/objects/level_object.h"
#include "engine/objects/region_object.h"
#include "engine/rules/equations.h"
#include "harness/demo_game.h"
#include "harness/singletons.h"
#include "harness/test_support.h"

namespace qv::test {
namespace {

// Starts a demo level for each test and asks the game object what lies at given tiles, comparing
// its answers with the tilemap, the board and the level's region list. Regions are the shared
// state: the level owns the list, the terrain and formation lookups read it, and
// get_region_under_pos keeps its own memo of past answers. A test therefore has to start a level
// before it touches regions, and to empty the memo before it asks again about a tile whose regions
// have changed.
class BoardLookupsTest : public DemoFixture {
 protected:
  void SetUp() override {
    DemoFixture::SetUp();
    g.build_new();
  }
  // Puts the region straight onto the level's list, so a level must be running. Nothing here
  // empties the region memo or rebuilds the board.
  std::shared_ptr<RegionObject> add_region(const std::string& nid, RegionType type, Point pos, Point size) {
    auto region = std::make_shared<RegionObject>(nid);
    region->region_type = type;
    region->position = pos;
    region->size = size;
    g.level()->regions.push_back(region);
    return region;
  }

};

TEST_F(BoardLookupsTest, ATerrainRegionOverridesTheMapForTerrainAndCosts) {
  g.start_level("1");
  ASSERT_NE(g.board, nullptr);
  EXPECT_EQ(g.tilemap()->get_terrain({12, 3}), "Bridge");
  // The tilemap still says Bridge here; the terrain region on the tile wins. One tile down no
  // region lies, so the map's own River comes through.
  EXPECT_EQ(g.get_terrain_nid(*g.tilemap(), {12, 3}), "Road") << "the Bridge region";
  EXPECT_EQ(g.get_terrain_nid(*g.tilemap(), {12, 4}), "River");
  EXPECT_EQ(g.get_terrain(*g.tilemap(), {12, 3})->nid, "Road");
  EXPECT_EQ(g.board->get_movement_grid("Infantry").get({12, 3}).cost, 1) << "the board builds on the region";
  EXPECT_EQ(g.check_for_region(Point{12, 3}, RegionType::TERRAIN)->nid, "Bridge");
  EXPECT_EQ(g.check_for_region(Point{12, 3}, RegionType::TERRAIN, NID("Sand")), nullptr);
  EXPECT_EQ(g.check_for_region(std::nullopt, RegionType::TERRAIN), nullptr);
  EXPECT_TRUE(g.board->in_vision({6, 2}, "enemy")) << "the Lookout vision region is on the board";
  EXPECT_EQ(g.board->get_unit(Point{2, 11})->nid, "Corvin") << "arriving units stand on the board";
}

TEST_F(BoardLookupsTest, RegionsUnderATileAreMemoisedUntilTheMemoIsEmptied) {
  g.start_level("0");
  EXPECT_EQ(g.get_region_under_pos(Point{17, 1})->nid, "Throne");
  EXPECT_EQ(g.get_region_under_pos(Point{17, 1}, RegionType::FORMATION), nullptr);
  EXPECT_EQ(g.get_region_under_pos(std::nullopt), nullptr);
  // The null answer for this tile and type was memoised above, so the new region stays unseen
  // until cache_clear().
  add_region("Dais", RegionType::FORMATION, {17, 1}, {1, 1});
  EXPECT_EQ(g.get_region_under_pos(Point{17, 1}, RegionType::FORMATION), nullptr) << "the memo still answers";
  g.get_region_under_pos.cache_clear();
  EXPECT_EQ(g.get_region_under_pos(Point{17, 1}, RegionType::FORMATION)->nid, "Dais");

  // 20 by 14 gives 280 different tiles, enough to fill the memo, whose size must then equal its
  // capacity.
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 14; ++y) g.get_region_under_pos(Point{x, y});
  EXPECT_EQ(g.get_region_under_pos.memo_size(), RegionLookup::memo_capacity);
  g.generic();
  EXPECT_EQ(g.get_region_under_pos.memo_size(), 0u) << "a new set of controllers empties it";
}

TEST_F(BoardLookupsTest, OpenFormationSpotsSkipOccupiedTiles) {
  g.start_level("0");
  // The level's own regions would add spots of their own to the exact sets expected below.
  g.level()->regions.clear();
  add_region("wide", RegionType::FORMATION, {2, 3}, {2, 1});
  add_region("corner", RegionType::FORMATION, {0, 0}, {1, 1});
  auto unit = g.get_unit("Alden");
  g.leave(*unit);
  g.arrive(*unit, Point{2, 3});
  EXPECT_EQ(g.get_all_formation_spots(), (std::set<Point>{{0, 0}, {2, 3}, {3, 3}}));
  // "wide" covers {2, 3} and {3, 3}, and Alden stands on the first. The spots come in point order,
  // not region order: {0, 0} leads although "corner" was added second.
  EXPECT_EQ(g.get_open_formation_spots(), (std::vector<Point>{{0, 0}, {3, 3}}));
  EXPECT_EQ(g.get_next_formation_spot(), (Point{0, 0}));
}

TEST_F(BoardLookupsTest, FogSettingsTakeDefaultsByPresence) {
  struct Case {
    std::vector<std::pair<std::string, Value>> vars;
    FogOfWarLevelConfig expected;
  };
  // A missing AI radius takes the general radius, and a missing other radius takes the AI one. A
  // zero that is set counts as present: radius 3 with AI radius 0 gives 3, 0, 0, not 3, 3, 3.
  const std::vector<Case> cases = {
      {{}, {false, FogOfWarType::CLASSIC_DEPRECATED, 0, 0, 0}},
      {{{"_fog_of_war_radius", 3}}, {false, FogOfWarType::CLASSIC_DEPRECATED, 3, 3, 3}},
      {{{"_fog_of_war", true}, {"_fog_of_war_type", 3}, {"_fog_of_war_radius", 3}, {"_ai_fog_of_war_radius", 0}},
       {true, FogOfWarType::HYBRID, 3, 0, 0}},
      {{{"_fog_of_war_radius", 4}, {"_other_fog_of_war_radius", 1}}, {false, FogOfWarType::CLASSIC_DEPRECATED, 4, 4, 1}},
  };
  for (const Case& c : cases) {
    // Starts from an empty counter so that no variable of the case before hides a default.
    g.level_vars = PrimitiveCounter();
    for (const auto& [key, value] : c.vars) g.level_vars.set(key, value);
    EXPECT_EQ(g.get_current_fog_info(), c.expected) << c.vars.size() << " variables";
  }
}

}  // namespace
}  // namespace qv::test
