// Regions added, changed and removed by events on the Prologue, generic
// units cleared from a region, the chapter map's hidden "flooded_bridge"
// layer (Flooded Bridge at (12, 7)) shown and hidden, and weather systems.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/actions/action_log.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/movement_actions.h"
#include "engine/objects/level_object.h"
#include "engine/objects/tilemap_object.h"
#include "events/commands/unit_command_fixture.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

class RegionCommandsTest : public test::UnitCommandTest {
 protected:
  // Answers null for a region that is not there, which is how the tests below show that one was
  // refused or removed.
  std::shared_ptr<RegionObject> region(const std::string& nid) { return g.level()->get_region(nid); }
  void put(const std::string& nid, Point tile) {
    // A unit that is on the map has to leave its old tile before it arrives on the new one; one
    // that is off the map just arrives.
    if (unit(nid)->position) action::execute(std::make_shared<LeaveMap>(unit(nid)));
    action::execute(std::make_shared<ArriveOnMap>(unit(nid), tile));
  }
  std::vector<std::string> weather() {
    std::vector<std::string> entries;
    // Entries are turned into their repr, so a test can compare them or look for a kind by name.
    for (const Value& entry : g.tilemap()->weather.items()) entries.push_back(entry.repr());
    return entries;
  }
};

TEST_F(RegionCommandsTest, AStatusRegionIsOneTileByDefaultAndGivesItsSkillToTheUnitInside) {
  // Alden learns Focus himself: Brisa shows the region's gift.
  put("Brisa", {3, 4});
  // Vesk stands one step outside the tile and shows that the region's gift stops at its edge.
  put("Vesk", {4, 4});
  // The empty field is the size, which then falls back to 1 by 1.
  run("add_region;Spring;3,4;;Status;Focus");
  const auto spring = region("Spring");
  ASSERT_NE(spring, nullptr);
  EXPECT_EQ(spring->region_type, RegionType::STATUS);
  EXPECT_EQ(spring->position, (Point{3, 4}));
  EXPECT_EQ(spring->size, (Point{1, 1}));
  EXPECT_EQ(spring->sub_nid, "Focus");
  EXPECT_FALSE(spring->highlight);
  EXPECT_FALSE(spring->only_once);
  // The game's own lookup must find the same object as the level's list.
  EXPECT_EQ(g.get_region("Spring"), spring);
  EXPECT_NE(unit("Brisa")->get_skill("Focus"), nullptr);
  EXPECT_EQ(unit("Vesk")->get_skill("Focus"), nullptr);

  // The region goes with its action: undoing takes the skill back.
  action::reverse(g.action_log().actions.back());
  EXPECT_EQ(region("Spring"), nullptr);
  EXPECT_EQ(unit("Brisa")->get_skill("Focus"), nullptr);
}

TEST_F(RegionCommandsTest, KeywordsAndFlagsReachTheRegion) {
  // The name is looked up with its case: "vesk" is not the unit Vesk, so the region is added
  // without a place. The type is not so strict, as "event" in lower case is taken.
  run("add_region;Camp;vesk;2,3;event;Rest;3;True;yellow;only_once;interrupt_move");
  const auto camp = region("Camp");
  ASSERT_NE(camp, nullptr);
  // A text naming no unit or region resolves to nothing.
  EXPECT_FALSE(camp->position);
  EXPECT_EQ(camp->size, (Point{2, 3}));
  EXPECT_EQ(camp->time_left, 3);
  EXPECT_TRUE(camp->hide_time);
  EXPECT_EQ(camp->highlight, "yellow");
  EXPECT_TRUE(camp->only_once);
  EXPECT_TRUE(camp->interrupt_move);

  // Spelled correctly, the unit's name stands for the tile it is on.
  run("add_region;Gate;Vesk;;Normal");
  ASSERT_NE(region("Gate"), nullptr);
  EXPECT_EQ(region("Gate")->position, (Point{17, 1}));
}

TEST_F(RegionCommandsTest, HighlightsOutsideTheListWarnAndTheRegionIsStillAdded) {
  struct Case {
    const char* highlight;
    std::optional<std::string> kept;
    const char* warning;
  };
  // "none" is a proper choice and gives no highlight without a warning. An unknown name also ends
  // without a highlight, but warns, and the region is kept.
  const Case cases[] = {
      {"none", std::nullopt, nullptr},
      {"lightblue", "lightblue", nullptr},
      {"sparkle", std::nullopt, "Could not find highlight anim highlight_sparkle"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.highlight);
    test::LogCapture log;
    // Each case needs a nid of its own, because a second region of the same name is refused.
    const std::string nid = "R" + std::to_string(n++);
    run("add_region;" + nid + ";3,4;;normal;;;;" + c.highlight);
    ASSERT_NE(region(nid), nullptr);
    EXPECT_EQ(region(nid)->highlight, c.kept);
    if (c.warning) EXPECT_TRUE(log.contains(c.warning));
  }
}

TEST_F(RegionCommandsTest, RefusedRegionsAddNothing) {
  run("add_region;Spring;3,4;;Status;Focus");
  const auto first = region("Spring");
  {
    test::LogCapture log;
    run("add_region;Spring;5,5;;normal");
    EXPECT_TRUE(log.contains("add_region: RegionObject nid Spring already present!"));
    // The first region is kept as the same object in its old place, and is neither replaced nor
    // moved to (5, 5).
    EXPECT_EQ(region("Spring"), first);
    EXPECT_EQ(first->position, (Point{3, 4}));
  }
  {
    test::LogCapture log;
    // The count is taken before the command, so that a region added under some other name would be
    // noticed too.
    const auto regions = g.level()->regions.size();
    run("add_region;Odd;5,5;;lake");
    EXPECT_TRUE(log.contains("add_region: lake is not a valid region type"));
    EXPECT_EQ(g.level()->regions.size(), regions);
    EXPECT_EQ(g.get_region("Odd"), nullptr);
  }
}

TEST_F(RegionCommandsTest, ConditionsChangeAndRegionsGoAwayReversibly) {
  run("region_condition;Ford;game.turncount > 2");
  EXPECT_EQ(region("Ford")->condition, "game.turncount > 2");

  // Held on to so that undoing can be checked for bringing back this very region and not a new one
  // that looks like it.
  const auto ford = region("Ford");
  run("remove_region;Ford");
  EXPECT_EQ(region("Ford"), nullptr);
  action::reverse(g.action_log().actions.back());
  EXPECT_EQ(region("Ford"), ford);

  // Each of the three commands reports an unknown region under its own name and goes on.
  test::LogCapture log;
  run("region_condition;Nowhere;True");
  run("remove_region;Nowhere");
  run("remove_generics_from_region;Nowhere");
  EXPECT_TRUE(log.contains("region_condition: Couldn't find RegionObject Nowhere"));
  EXPECT_TRUE(log.contains("remove_region: Couldn't find RegionObject Nowhere"));
  EXPECT_TRUE(log.contains("remove_generics_from_region: Couldn't find RegionObject Nowhere"));
}

TEST_F(RegionCommandsTest, OnlyGenericUnitsAreClearedFromARegion) {
  // 101 (generic) stands at (10, 5); Vesk (unique) joins it in the camp.
  put("Vesk", {9, 5});
  // Two by two tiles from (9, 5) cover x 9 to 10 and y 5 to 6. That takes in 101 and Vesk, while
  // 102 at (9, 3) is outside and has to stay although it is generic.
  run("add_region;Camp;9,5;2,2;normal");
  run("remove_generics_from_region;Camp");
  EXPECT_FALSE(unit("101")->position);
  EXPECT_EQ(unit("Vesk")->position, (Point{9, 5}));
  EXPECT_EQ(unit("102")->position, (Point{9, 3}));

  // An empty region changes nothing.
  const auto actions = g.action_log().actions.size();
  run("add_region;Empty;0,0;;normal");
  run("remove_generics_from_region;Empty");
  // The one new action is the region being added. Clearing a region with nobody to remove logs
  // nothing.
  EXPECT_EQ(g.action_log().actions.size(), actions + 1);
}

TEST_F(RegionCommandsTest, LayersShowAndHideOnceWithTheirTerrain) {
  // Alden is put on the layer's tile first, because a change of terrain under a unit is the
  // delicate case.
  put("Alden", {12, 7});
  LayerObject* bridge = g.tilemap()->get_layer_object("flooded_bridge");
  ASSERT_NE(bridge, nullptr);
  ASSERT_FALSE(bridge->visible);
  {
    test::LogCapture log;
    run("show_layer;flooded_bridge");
    EXPECT_TRUE(bridge->visible);
    // The layer counts as visible from the start of its fade, and its terrain is already in force.
    EXPECT_EQ(bridge->state, LayerFade::FADE_IN);
    EXPECT_EQ(g.tilemap()->get_terrain({12, 7}), "Flooded Bridge");
    // The unit on the layer's tile arrived again.
    EXPECT_EQ(unit("Alden")->position, (Point{12, 7}));
    // Taken after the first show, so the second one is seen to log no action. Its message is also
    // below the level of an error.
    const auto actions = g.action_log().actions.size();
    run("show_layer;flooded_bridge");
    EXPECT_TRUE(log.contains("show_layer: Layer flooded_bridge is already visible!"));
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
    EXPECT_EQ(g.action_log().actions.size(), actions);
  }
  {
    test::LogCapture log;
    run("hide_layer;flooded_bridge;immediate");
    EXPECT_FALSE(bridge->visible);
    // With immediate there is no fade to play, so the state goes back to NONE at once.
    EXPECT_EQ(bridge->state, LayerFade::NONE);
    EXPECT_NE(g.tilemap()->get_terrain({12, 7}), "Flooded Bridge");
    run("hide_layer;flooded_bridge");
    run("show_layer;cellar");
    run("hide_layer;cellar");
    EXPECT_TRUE(log.contains("hide_layer: Layer flooded_bridge is already hidden!"));
    EXPECT_TRUE(log.contains("show_layer: Could not find layer cellar in tilemap"));
    EXPECT_TRUE(log.contains("hide_layer: Could not find layer cellar in tilemap"));
  }
}

TEST_F(RegionCommandsTest, WeatherIsRemovedByKindAndPosition) {
  run("add_weather;Rain");
  run("add_weather;rain;3,4");
  run("add_weather;snow;3,4");
  ASSERT_EQ(weather().size(), 3u);
  // The first entry has no position. Its text is kept to recognise it after the placed rain is
  // gone.
  const std::string unplaced = weather()[0];

  // Kind and position both have to match: the snow on the same tile stays, and so does the rain
  // that has no place.
  run("remove_weather;rain;3,4");
  EXPECT_EQ(weather().size(), 2u);
  EXPECT_EQ(weather()[0], unplaced);

  // Nothing matches: nothing changes.
  run("remove_weather;rain;5,5");
  run("remove_weather;sand");
  EXPECT_EQ(weather().size(), 2u);

  // The kind is matched whatever its case. Without a position the line removes the rain that has
  // none, and the snow is left.
  run("remove_weather;RAIN");
  ASSERT_EQ(weather().size(), 1u);
  EXPECT_NE(weather()[0].find("snow"), std::string::npos);
}

}  // namespace
}  // namespace qv
