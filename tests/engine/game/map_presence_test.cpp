// Putting units on and off the map: terrain and region statuses, the
// shared status skills, test mode and the refusals.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/actions/action_log.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/skill_actions.h"
#include "engine/board/board_fixture.h"
#include "engine/objects/model_fixture.h"
#include "harness/log_capture.h"

namespace qv::test {
namespace {

// Checks what arriving on and leaving a tile do to a unit's skills, to the board and to the action
// log. SetUp loads the skills and ties one to forest, make_marsh lays out the tiles and regions
// that give them, and the tests then drive units through leave and arrive. Skills given by tiles
// are shared through the game's registry, so the tests compare object pointers and not just names.
class MapPresenceTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    // Bog and Spring are what tiles give; Wings and Ward make their holder ignore terrain and
    // region statuses. The ids must match the strings used in make_marsh and in the tests.
    db().skills.restore(json_value(R"([
      {"nid": "Bog", "name": "Bog", "desc": "", "icon_nid": null, "icon_index": [0, 0], "components": [["negative", null]]},
      {"nid": "Spring", "name": "Spring", "desc": "", "icon_nid": null, "icon_index": [0, 0], "components": []},
      {"nid": "Wings", "name": "Wings", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["ignore_terrain", null]]},
      {"nid": "Ward", "name": "Ward", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["ignore_region_status", null]]}
    ])"));
    // The status sits on the terrain type, so the F tile and the thicket region both lead to Bog.
    db().terrain.get("Forest")->status = "Bog";
  }

  // Forest (Bog) at (1, 0); a status region "spring" of 2x2 at (2, 0);
  // a terrain region making (0, 1) forest.
  void make_marsh() {
    // Spring starts at (2, 0) and is 2x2, so it covers x 2 to 3 and y 0 to 1: (3, 1) is inside and
    // (4, 0) is outside.
    make_level({".F...", "....."}, {region("spring", RegionType::STATUS, {2, 0}, {2, 2}, "Spring"),
                                    region("thicket", RegionType::TERRAIN, {0, 1}, {1, 1}, "Forest")});
  }

  // The callers do this while the unit stands on (0, 0), a tile without a status, so the skill is
  // in place before the move under test.
  void give(const std::shared_ptr<UnitObject>& unit, const std::string& nid) {
    action::apply(std::make_shared<AddSkill>(game(), unit, nid));
  }

  // Leaving comes first, while the unit's position still names the tile whose statuses have to go.
  void move(UnitObject& unit, Point to) {
    g.leave(unit);
    g.arrive(unit, to);
  }

  // The registry maps tile and skill id to a UID, not to the skill, hence the second lookup. Gives
  // null when the tile has no entry.
  std::shared_ptr<SkillObject> registered(int x, int y, const std::string& nid) const {
    const UID* uid = g.terrain_status_registry().find({x, y, nid});
    return uid ? g.get_skill(*uid) : nullptr;
  }
};

TEST_F(MapPresenceTest, UnitsOnOneStatusTileShareOneSkillUnderOneKey) {
  make_marsh();
  auto first = add_unit("first", "player", Point{1, 0});
  const std::shared_ptr<SkillObject> bog = first->get_skill("Bog");
  ASSERT_TRUE(bog);
  EXPECT_EQ(registered(1, 0, "Bog"), bog);
  move(*first, {0, 0});
  EXPECT_FALSE(first->get_skill("Bog")) << "stepping off the tile";

  auto second = add_unit("second", "player", Point{1, 0});
  EXPECT_EQ(second->get_skill("Bog"), bog) << "the same object for the next unit";
  EXPECT_EQ(g.terrain_status_registry().size(), 1u);
  // Sharing does not rewrite the owner: second holds the skill by now, yet it still names first.
  EXPECT_EQ(bog->owner_nid, std::optional<NID>("first")) << "the unit it was made for";

  auto third = add_unit("third", "player", Point{0, 1});
  EXPECT_TRUE(third->get_skill("Bog")) << "a terrain region gives its terrain's status";
  EXPECT_NE(third->get_skill("Bog"), bog) << "another tile, another key";
}

TEST_F(MapPresenceTest, RegionStatusesStayWithTheRegionAndWithTheUnitsStillInside) {
  make_marsh();
  auto walker = add_unit("walker", "player", Point{2, 0});
  auto stayer = add_unit("stayer", "player", Point{3, 1});
  const std::shared_ptr<SkillObject> spring = walker->get_skill("Spring");
  ASSERT_TRUE(spring);
  EXPECT_EQ(stayer->get_skill("Spring"), spring);

  move(*walker, {2, 1});
  EXPECT_EQ(walker->get_skill("Spring"), spring) << "the same object back inside the region";
  move(*walker, {0, 0});
  EXPECT_FALSE(walker->get_skill("Spring"));
  EXPECT_EQ(stayer->get_skill("Spring"), spring) << "the other unit keeps it";
  EXPECT_EQ(spring->owner_nid, std::optional<NID>("walker"));

  auto warded = add_unit("warded", "player", Point{0, 0});
  give(warded, "Ward");
  move(*warded, {3, 0});
  EXPECT_FALSE(warded->get_skill("Spring")) << "ignoring region statuses";
  // Ward kept arrive from giving Spring, so it is put on by hand with the region as its source.
  // Leaving must then take it off although the unit ignores region statuses.
  warded->add_skill(spring, Value("spring"), SourceType::REGION);
  move(*warded, {4, 0});
  EXPECT_FALSE(warded->get_skill("Spring")) << "a status it has is still taken on leaving";

  auto flier = add_unit("flier", "player", Point{0, 0});
  give(flier, "Wings");
  move(*flier, {1, 0});
  EXPECT_FALSE(flier->get_skill("Bog")) << "ignoring terrain";
}

TEST_F(MapPresenceTest, TestModeChangesOnlyTheUnitsSkillsAndLogsNothing) {
  make_marsh();
  auto scout = add_unit("scout", "player", Point{0, 0});
  // Counted after the level and the unit are set up, so only the calls below can change it.
  const std::size_t logged = g.action_log().actions.size();
  g.leave(*scout, true);
  g.arrive(*scout, Point{1, 0}, true);
  EXPECT_TRUE(scout->get_skill("Bog"));
  EXPECT_EQ(g.board->get_unit(Point{0, 0}), scout.get()) << "the board still holds it at its old tile";
  EXPECT_EQ(g.board->get_unit(Point{1, 0}), nullptr);
  g.leave(*scout, true);
  EXPECT_FALSE(scout->get_skill("Bog"));
  EXPECT_EQ(g.action_log().actions.size(), logged);

  g.arrive(*scout, Point{1, 0});
  EXPECT_GT(g.action_log().actions.size(), logged) << "for real, the status change is logged";
  EXPECT_EQ(g.board->get_unit(Point{1, 0}), scout.get());
}

TEST_F(MapPresenceTest, ArrivingWithoutATileAndLeavingWithoutOneAreRefused) {
  make_marsh();
  auto nowhere = add_unit("nowhere", "player", std::nullopt);
  LogCapture log;
  g.arrive(*nowhere);
  EXPECT_TRUE(log.contains("Arrive nowhere: no position given"));
  EXPECT_FALSE(nowhere->position);
  g.leave(*nowhere);
  EXPECT_TRUE(log.contains("Leave nowhere: the unit has no position"));
  EXPECT_EQ(log.count(LogLevel::Error), 2u);
}

TEST_F(MapPresenceTest, AStatusThatNamesNoSkillGivesNothing) {
  db().terrain.get("Forest")->status = "Quicksand";
  make_marsh();
  // Capturing starts before the unit is added, because its arrival is what looks the skill up.
  LogCapture log;
  auto unit = add_unit("unit", "player", Point{1, 0});
  EXPECT_TRUE(log.contains("Couldn't find skill Quicksand"));
  EXPECT_TRUE(log.contains("Could not create skill with nid: Quicksand"));
  EXPECT_TRUE(unit->all_skills().empty());
  EXPECT_EQ(g.terrain_status_registry().size(), 0u);
}

}  // namespace
}  // namespace qv::test
