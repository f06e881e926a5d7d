// The unit summary panels with 5 item and 2 accessory slots: the box's
// size, where the face and the rows go, and a header without portrait.

#include "engine/menus/unit_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/menus/menu_fixture.h"
#include "engine/platform/surface_ops.h"
#include "harness/text_recorder.h"

namespace qv::test {
namespace {

class UnitSummaryTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    db().constants.get("num_items")->set_value(5);
    db().constants.get("num_accessories")->set_value(2);
  }
};

TEST_F(UnitSummaryTest, TheItemBoxHoldsItemsThenAccessoriesAtTheirSlots) {
  EXPECT_EQ(menus::item_box_size(db()), (engine::Size{104, 120}));
  auto unit = add_unit("Alden", "player", std::nullopt);
  make_item("Iron Sword", {}, unit.get());
  make_item("Vulnerary", {}, unit.get());
  make_item("Ring", {{"accessory", {}}}, unit.get());
  Surface screen = engine::create_surface({240, 160}, true);
  TextRecorder recorder;
  menus::draw_unit_items(screen, {20, 10}, g, unit);
  ASSERT_TRUE(recorder.find("Iron Sword"));
  EXPECT_EQ(recorder.find("Iron Sword")->topleft.y - 10, 4);
  EXPECT_EQ(recorder.find("Vulnerary")->topleft.y - 10, 20);
  ASSERT_TRUE(recorder.find("Ring"));
  EXPECT_EQ(recorder.find("Ring")->topleft.y - 10, 84);
}

TEST_F(UnitSummaryTest, TheFaceSitsFortyBelowTheBoxTop) {
  load_engine_sprites();
  load_demo_fonts();
  auto unit = add_unit("Alden", "player", std::nullopt);
  unit->portrait_nid = "Alden";
  Surface screen = engine::create_surface({240, 160}, true);
  EXPECT_EQ(menus::draw_unit_face(screen, db(), {20, 10}, *unit, true), (engine::Point{25, 10 + 40}));
  bool drawn = false;
  for (int y = 50; y < 126; ++y)
    for (int x = 25; x < 121; ++x) drawn = drawn || screen.get_at(x, y).a != 0;
  EXPECT_TRUE(drawn);
  unit->portrait_nid.reset();
  unit->klass = "no such class";
  EXPECT_EQ(menus::draw_unit_face(screen, db(), {20, 10}, *unit, true), std::nullopt);
}

TEST_F(UnitSummaryTest, AFaceIsDrawnOnlyBelowTheTextAndOnlyWhenAtLeastHalfOfItShows) {
  load_engine_sprites();
  load_demo_fonts();
  auto unit = add_unit("Alden", "player", std::nullopt);
  unit->portrait_nid = "Alden";
  // The face stands 40 below the box's top and is 76 high: text down to 78
  // leaves 38 rows of it, exactly half; one row more leaves too little.
  struct Case {
    int clear_above;
    bool drawn;
  };
  for (const Case c : {Case{0, true}, Case{60, true}, Case{78, true}, Case{79, false}, Case{200, false}}) {
    Surface screen = engine::create_surface({240, 160}, true);
    const auto at = menus::draw_unit_face(screen, db(), {20, 10}, *unit, true, c.clear_above);
    EXPECT_EQ(at.has_value(), c.drawn) << c.clear_above;
    // Nothing of the face above the text's last row.
    bool above = false;
    for (int y = 10; y < std::min(10 + c.clear_above, 160); ++y)
      for (int x = 25; x < 121; ++x) above = above || screen.get_at(x, y).a != 0;
    EXPECT_FALSE(above) << c.clear_above;
  }
}

TEST_F(UnitSummaryTest, AHeaderWithoutPortraitOrFactionShowsNameLevelAndExperienceOnly) {
  load_engine_sprites();
  auto unit = add_unit("Nobody", "player", std::nullopt);
  unit->level = 3;
  unit->exp = 42;
  Surface screen = engine::create_surface({240, 160}, true);
  TextRecorder recorder;
  menus::draw_unit_top(screen, game().services(), {20, 60}, unit.get());
  EXPECT_TRUE(recorder.find("Nobody"));
  EXPECT_EQ(recorder.find("3")->topleft, (engine::Point{92, 41}));
  EXPECT_EQ(recorder.find("42")->topleft, (engine::Point{117, 41}));
  // Nothing in the small portrait's square above the header image.
  bool drawn = false;
  for (int y = 25; y < 44; ++y)
    for (int x = 23; x < 55; ++x) drawn = drawn || screen.get_at(x, y).a != 0;
  EXPECT_FALSE(drawn);
}

}  // namespace
}  // namespace qv::test
