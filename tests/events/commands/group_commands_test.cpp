// The Prologue's unit group "reinforcements" (104 to (19, 6), 105 to
// (19, 7), both off the map) placed, brought in from an edge, moved and
// taken off by events, on a map made all plains so that only the walls a
// test raises stand in the way.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/database/unit_group.h"
#include "engine/actions/action.h"
#include "engine/actions/action_log.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/movement_actions.h"
#include "engine/board/game_board.h"
#include "engine/movement/movement_system.h"
#include "engine/objects/level_object.h"
#include "engine/objects/tilemap_object.h"
#include "events/commands/unit_command_fixture.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

using Names = std::vector<std::string>;

// Sends a two-member unit group through spawn, add, move and remove commands and reads back where
// each unit stands, what was logged and whether the event waits. SetUp turns every layer to
// Plains, and a test adds walls where it wants an obstacle. run() leaves a started walk
// unfinished, so a unit reaches its target only after walk_all(). Units keep their state from one
// command to the next, which is why a group is removed before it is placed again.
class GroupCommandsTest : public test::UnitCommandTest {
 protected:
  void SetUp() override {
    UnitCommandTest::SetUp();
    TileMapObject& map = *g.tilemap();
    for (auto& layer : map.layers)
      for (int x = 0; x < map.width; ++x)
        for (int y = 0; y < map.height; ++y) layer->terrain[{x, y}] = "Plains";
    // The board works from grids built from the terrain, so they must be rebuilt after the edit;
    // wall() does the same.
    g.board->reset_tile_grids(map);
  }
  void wall(Point tile) {
    for (auto& layer : g.tilemap()->layers) layer->terrain[tile] = "Wall";
    g.board->reset_tile_grids(*g.tilemap());
  }
  // Plays every walk to its end.
  void walk_all() {
    // The cap of 600 frames makes a walk that never ends show up as a wrong position instead of a
    // hanging test.
    for (int i = 0; i < 600 && !g.movement->empty(); ++i) {
      frame(16);
      g.movement->update();
    }
  }
  std::optional<Point> at(const std::string& nid) { return unit(nid)->position; }
  std::string last_action() const { return std::string(g.action_log().actions.back()->class_name()); }
  void put(const std::string& nid, Point tile) { action::apply(std::make_shared<ArriveOnMap>(unit(nid), tile)); }
};

TEST_F(GroupCommandsTest, SpawnedUnitsEnterInLineWithTheirTargetAndWalkIn) {
  // These two walls close the target's own column on the north edge and its left neighbour,
  // leaving (6, 0) as the nearest open edge tile.
  wall({5, 0});
  wall({4, 0});
  test::LogCapture log;
  auto event = run("spawn_group;reinforcements;north;5,7");
  // (5, 0) and (4, 0) are walls: the next in line is (6, 0).
  EXPECT_EQ(at("104"), (Point{6, 0}));
  EXPECT_EQ(pushed(), Names{"movement"});
  EXPECT_EQ(event->state, EventRunState::paused);
  // 105 enters where 104 left the edge, but (5, 7) is 104's by then.
  EXPECT_TRUE(log.contains("Couldn't determine valid position for 105?"));
  walk_all();
  EXPECT_EQ(at("104"), (Point{5, 7}));
  // Finding no target tile does not undo the entry: 105 stays where it came in.
  EXPECT_EQ(at("105"), (Point{6, 0}));
}

TEST_F(GroupCommandsTest, TheGroupsOwnTilesAreTheDefaultAndASwooshStaysOnTheEdge) {
  auto event = run("spawn_group;reinforcements;north;;normal");
  walk_all();
  EXPECT_EQ(at("104"), (Point{19, 6}));
  EXPECT_EQ(at("105"), (Point{19, 7}));

  run("remove_group;reinforcements;immediate");
  run("spawn_group;reinforcements;south;;swoosh;stack");
  EXPECT_TRUE(g.movement->empty());
  const int bottom = g.tilemap()->height - 1;
  EXPECT_EQ(at("104"), (Point{19, bottom}));
  // The group's own tiles both lie in column 19, so both units enter at the same edge tile, and
  // stack lets them share it.
  EXPECT_EQ(at("105"), (Point{19, bottom}));
}

TEST_F(GroupCommandsTest, SpawningRefusesBadDirectionsAndPlacedOrDeadMembers) {
  put("104", {3, 3});
  unit("105")->dead = true;
  test::LogCapture log;
  auto event = run("spawn_group;reinforcements;west;;;;no_block");
  EXPECT_EQ(at("104"), (Point{3, 3}));
  EXPECT_EQ(at("105"), std::nullopt);
  EXPECT_NE(event->state, EventRunState::paused);
  for (const char* message : {"spawn_group: Unit 104 in group reinforcements already on map or dead",
                              "spawn_group: Unit 105 in group reinforcements already on map or dead"})
    EXPECT_TRUE(log.contains(message)) << message;

  run("spawn_group;reinforcements;up;1,1");
  run("spawn_group;nobody;north;1,1");
  EXPECT_TRUE(log.contains("spawn_group: up not a legal cardinal direction"));
  EXPECT_TRUE(log.contains("spawn_group: Couldn't find group nobody"));
}

TEST_F(GroupCommandsTest, AddingPlacesEveryFreeMemberByTheStartingGroupText) {
  // The text "starting" is read as each unit's own starting_position, so these must be set before
  // the command runs.
  unit("104")->starting_position = Point{4, 4};
  unit("105")->starting_position = Point{5, 5};
  auto event = run("add_group;reinforcements;starting;immediate");
  EXPECT_EQ(at("104"), (Point{4, 4}));
  EXPECT_EQ(at("105"), (Point{5, 5}));
  EXPECT_NE(event->state, EventRunState::paused);

  run("remove_group;reinforcements;immediate");
  test::LogCapture log;
  run("add_group;reinforcements;3,4");
  EXPECT_EQ(at("104"), (Point{3, 4}));
  EXPECT_EQ(at("105"), std::nullopt) << "giveup: only the first";
  EXPECT_TRUE(log.contains("add_group: Couldn't determine valid position for 105?"));

  // Members placed or dead are passed over without a word.
  unit("105")->dead = true;
  // Drops the earlier message about 105, which would spoil the count below.
  log.clear();
  run("add_group;reinforcements");
  // Without a position argument 104 would go to its group tile (19, 6); staying at (3, 4) shows
  // that it was passed over.
  EXPECT_EQ(at("104"), (Point{3, 4}));
  EXPECT_EQ(at("105"), std::nullopt);
  EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0u);
}

TEST_F(GroupCommandsTest, CreatedCopiesTakeTheListedMembersTiles) {
  run("add_group;reinforcements;;immediate;;create");
  // 104 and 105 are registered already: the copies take free numbers.
  ASSERT_TRUE(unit("1"));
  // at() dereferences the unit, so a missing copy must stop the test here.
  ASSERT_TRUE(unit("2"));
  EXPECT_EQ(at("1"), (Point{19, 6}));
  EXPECT_EQ(at("2"), (Point{19, 7}));
  EXPECT_EQ(at("104"), std::nullopt);
}

TEST_F(GroupCommandsTest, MovingTakesOnlyTheMembersOnTheMap) {
  put("104", {10, 2});
  auto event = run("move_group;reinforcements;starting;immediate");
  unit("104")->starting_position = Point{12, 2};
  event = run("move_group;reinforcements;starting;immediate");
  EXPECT_EQ(at("104"), (Point{12, 2}));
  EXPECT_EQ(at("105"), std::nullopt);
  EXPECT_EQ(last_action(), "Teleport");
  // One entry for each of the two commands: even an immediate move asks for the movement state.
  EXPECT_EQ(pushed(), (Names{"movement", "movement"}));

  // A target walled in is a walk without steps, not an error.
  for (Point p : {Point{14, 1}, Point{14, 3}, Point{13, 2}, Point{15, 2}}) wall(p);
  test::LogCapture log;
  run("move_group;reinforcements;14,2");
  walk_all();
  EXPECT_EQ(at("104"), (Point{12, 2}));
  EXPECT_EQ(log.count(LogLevel::Error), 0u);

  for (const std::string kind : {"swoosh", "force", "sideways"}) {
    run("move_group;reinforcements;16,2;" + kind);
    EXPECT_EQ(at("104"), (Point{12, 2})) << kind;
  }
}

TEST_F(GroupCommandsTest, RemovalLeavesByItsKind) {
  struct Case {
    std::string kind;
    std::string action;
  };
  for (const Case& c : {Case{"", "FadeOut"}, Case{"warp", "WarpOut"}, Case{"swoosh", "LeaveMap"},
                        Case{"immediate", "LeaveMap"}}) {
    // Each round needs 104 on the map again, because the one before took it off.
    put("104", {3, 3});
    auto event = run("remove_group;reinforcements;" + c.kind);
    EXPECT_EQ(at("104"), std::nullopt) << c.kind;
    // An empty kind falls back to fading, while swoosh and immediate share one action.
    EXPECT_EQ(last_action(), c.action) << c.kind;
    EXPECT_NE(event->state, EventRunState::paused);
  }
}

TEST_F(GroupCommandsTest, UnknownMembersAndTargetGroupsSkipOnlyThatMember) {
  UnitGroup odd;
  odd.nid = "odd";
  // Ghost comes first, so 104 being placed shows that the command goes on after a member it cannot
  // find.
  odd.units = {"Ghost", "104"};
  odd.positions = {{"Ghost", {1, 1}}, {"104", {8, 3}}};
  g.level()->unit_groups.push_back(odd);
  test::LogCapture log;
  run("add_group;odd;;immediate");
  EXPECT_TRUE(log.contains("add_group: Couldn't find unit Ghost"));
  EXPECT_EQ(at("104"), (Point{8, 3}));

  run("move_group;odd;nowhere");
  // "nowhere" is neither a tile nor a group, so 104 has no target and keeps its place.
  EXPECT_EQ(at("104"), (Point{8, 3}));
  EXPECT_TRUE(log.contains("move_group: Couldn't find unit Ghost"));
}

}  // namespace
}  // namespace qv
