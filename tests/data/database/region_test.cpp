/*
 * Checks which tiles a rectangular region covers and how stored regions and node menu options are
 * read. Stored text becomes a Value through from_json, restore builds the record from it, and save
 * turns a region back into a Value, so the round trip compares saved Values. The geometry hangs on
 * an optional position, without which a region covers no tile. Older or looser stored forms are
 * converted on restore, and records that cannot be understood must throw RecordError.
 */
#include "data/database/region.h"

#include <gtest/gtest.h>

#include "data/database/json_fixture.h"
#include "data/database/overworld.h"
#include "utilities/record_error.h"

namespace qv {
namespace {

using test::from_json;

TEST(Region, GeometryOfAPlacedRectangle) {
  Region region("r");
  // Covers x from 2 to 4 and y from 3 to 4, so the far edges 2 + 3 = 5 and 3 + 2 = 5 are already
  // outside. The exact middle is (3.5, 4.0); center drops the half to land on a tile, while
  // draw_center keeps it. Positions are listed column by column.
  region.position = Point{2, 3};
  region.size = Point{3, 2};
  EXPECT_EQ(region.area(), 6);
  EXPECT_TRUE(region.contains({4, 4}));
  EXPECT_TRUE(region.contains({2, 3}));
  EXPECT_FALSE(region.contains({5, 3}));
  EXPECT_FALSE(region.contains({4, 5}));
  EXPECT_EQ(region.center(), (Point{3, 4}));
  EXPECT_EQ(region.draw_center(), (std::pair{3.5, 4.0}));
  EXPECT_EQ(region.get_all_positions(),
            (std::vector<Point>{{2, 3}, {2, 4}, {3, 3}, {3, 4}, {4, 3}, {4, 4}}));
}

TEST(Region, WithoutPositionHasNoTiles) {
  const Region region("r");
  EXPECT_FALSE(region.contains({0, 0}));
  EXPECT_TRUE(region.get_all_positions().empty());
  EXPECT_FALSE(region.center());
  EXPECT_FALSE(region.draw_center());
}

TEST(Region, SavesFieldsInOrderAndRestoresThem) {
  Region region("Escape");
  region.region_type = RegionType::EVENT;
  region.position = Point{1, 2};
  region.sub_nid = "Escape";
  region.time_left = 3;
  region.only_once = true;
  const Value saved = region.save();
  // Compares the dumped text because the order of the fields matters here as well as their values.
  EXPECT_EQ(test::to_json(saved).dump(),
            R"({"nid":"Escape","region_type":"event","position":[1,2],"size":[1,1],"sub_nid":"Escape",)"
            R"("highlight":null,"condition":"True","time_left":3,"only_once":true,"interrupt_move":false,)"
            R"("hide_time":false})");
  const Region back = Region::restore(saved);
  EXPECT_EQ(back.save(), saved);
}

TEST(Region, OlderTimeKindBecomesNormalWithTurnsLeft) {
  for (const char* stored : {R"({"nid": "t", "region_type": "time", "sub_nid": 5})",
                             R"({"nid": "t", "region_type": "time", "sub_nid": "5"})"}) {
    // The turns were once kept in sub_nid, as a number or as text. Restoring moves them to
    // time_left and clears sub_nid, so 5 and "5" both end as five turns.
    const Region region = Region::restore(from_json(stored));
    EXPECT_EQ(region.region_type, RegionType::NORMAL);
    EXPECT_EQ(region.time_left, 5);
    EXPECT_FALSE(region.sub_nid);
  }
}

TEST(Region, TurnsLeftReadFromANumberOrItsText) {
  for (const char* stored : {R"({"nid": "t", "region_type": "normal", "time_left": 1})",
                             R"({"nid": "t", "region_type": "normal", "time_left": "1"})"})
    EXPECT_EQ(Region::restore(from_json(stored)).time_left, 1) << stored;
  EXPECT_FALSE(Region::restore(from_json(R"({"nid": "t", "region_type": "normal", "time_left": null})")).time_left);
  // The whole text has to be a number: "1 turn" is refused although it starts with one, rather
  // than being cut to 1.
  for (const char* stored : {R"({"nid": "t", "region_type": "normal", "time_left": "one"})",
                             R"({"nid": "t", "region_type": "normal", "time_left": "1 turn"})",
                             R"({"nid": "t", "region_type": "normal", "time_left": [1]})"})
    EXPECT_THROW(Region::restore(from_json(stored)), RecordError) << stored;
}

TEST(Region, KindMustBeStoredAndKnown) {
  // A region has no default kind on restore, so a missing region_type fails just as an unknown one
  // does.
  EXPECT_THROW(Region::restore(from_json(R"({"nid": "r"})")), RecordError);
  EXPECT_THROW(Region::restore(from_json(R"({"nid": "r", "region_type": "lava"})")), RecordError);
}

TEST(NodeMenuEvent, StoredFalseStaysAndMissingKeysKeepDefaults) {
  const NodeMenuEvent option = NodeMenuEvent::restore(from_json(R"({"nid": "shop", "visible": false, "enabled": true})"));
  EXPECT_EQ(option.nid, "shop");
  EXPECT_FALSE(option.visible);
  EXPECT_TRUE(option.enabled);
  EXPECT_FALSE(option.event);
  EXPECT_EQ(option.option_name, "");
  // Even an empty record is accepted here, and its nid falls back to "0".
  EXPECT_EQ(NodeMenuEvent::restore(from_json("{}")).nid, "0");
}

}  // namespace
}  // namespace qv
