// Board bounds and the level's regions: what adding and removing each
// kind of region does to the units on it, the board's costs, fog and
// vision, and that every reverse puts it back.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/actions/action_codec.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/region_actions.h"
#include "engine/actions/skill_actions.h"
#include "engine/board/game_board.h"
#include "engine/movement/movement_fixture.h"
#include "engine/objects/level_object.h"
#include "engine/objects/model_fixture.h"
#include "harness/log_capture.h"

namespace qv::test {
namespace {

class RegionActionsTest : public MovementTest {
 protected:
  void SetUp() override {
    MovementTest::SetUp();
    // These skills must be in the database before a region can give them to a unit. Poison is what
    // the swamp terrain brings, and Spring is named directly by the status regions.
    db().skills.restore(json_value(R"([
      {"nid": "Spring", "name": "Spring", "desc": "", "icon_nid": null, "icon_index": [0, 0], "components": []},
      {"nid": "Poison", "name": "Poison", "desc": "", "icon_nid": null, "icon_index": [0, 0], "components": []},
      {"nid": "Ward", "name": "Ward", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["ignore_region_status", null]]}
    ])"));
    // A 7 by 7 board of identical tiles, so a difference in cost or sight comes from a region.
    make_level(std::vector<std::string>(7, "......."));
  }

  // Fills only the Region part of the object, so what RegionObject itself adds keeps its defaults.
  // What sub_nid means depends on the type: a terrain name for TERRAIN, a skill for STATUS, a
  // radius written as text for FOG and VISION.
  std::shared_ptr<RegionObject> new_region(const std::string& nid, RegionType type, Point pos, Point size,
                                           std::optional<std::string> sub_nid = std::nullopt) {
    auto object = std::make_shared<RegionObject>();
    static_cast<Region&>(*object) = region(nid, type, pos, size, std::move(sub_nid));
    return object;
  }

  // Keeps the level's own order, so a test can see where a returned region lands.
  std::vector<std::string> level_regions() const {
    std::vector<std::string> nids;
    for (const auto& r : g.level()->regions) nids.push_back(r->nid);
    return nids;
  }

  int infantry_cost(Point pos) { return board().get_movement_grid("Infantry").get(pos).cost; }
  // Adds 1 for each tile out of sight, so the result runs from 0 to 49 on this board.
  int fogged_tiles() {
    int n = 0;
    for (int y = 0; y < board().height(); ++y)
      for (int x = 0; x < board().width(); ++x) n += !board().in_vision({x, y});
    return n;
  }
};

TEST_F(RegionActionsTest, TerrainRegionUnderAStandingUnitGivesItsStatusAndCostsAndReverseTakesBoth) {
  auto unit = add_unit("Alden", "player", Point{2, 2});
  ASSERT_EQ(infantry_cost({2, 2}), 1);
  // The size 2 by 1 covers (2, 2), where the unit stands, and the empty (3, 2), so the cost is
  // checked with and without a unit on the tile.
  auto add = std::make_shared<AddRegion>(new_region("swamp", RegionType::TERRAIN, {2, 2}, {2, 1}, "Swamp"));
  action::apply(add);
  EXPECT_TRUE(unit->get_skill("Poison"));
  EXPECT_EQ(infantry_cost({2, 2}), 2);
  EXPECT_EQ(infantry_cost({3, 2}), 2);
  // Asks the board by position: the unit must still be registered on its tile after the terrain
  // beneath it has changed.
  EXPECT_EQ(board().get_unit(Point{2, 2}), unit.get());
  EXPECT_EQ(logged(), std::vector<std::string>{"AddRegion"}) << "the statuses are the region's own sub-actions";

  action::reverse(add);
  EXPECT_FALSE(unit->get_skill("Poison"));
  EXPECT_EQ(infantry_cost({2, 2}), 1);
  EXPECT_TRUE(level_regions().empty());
  EXPECT_EQ(board().get_unit(Point{2, 2}), unit.get());

  add->execute(game());
  EXPECT_TRUE(unit->get_skill("Poison"));
  EXPECT_EQ(infantry_cost({3, 2}), 2);

  // Removing it lifts the unit off the swamp as well.
  auto remove = std::make_shared<RemoveRegion>(g.level()->get_region("swamp"));
  action::apply(remove);
  EXPECT_FALSE(unit->get_skill("Poison"));
  EXPECT_EQ(infantry_cost({2, 2}), 1);
  // The unit has not moved, so undoing the removal must give Poison back to it along with the cost
  // of 2.
  remove->reverse(game());
  EXPECT_TRUE(unit->get_skill("Poison"));
  EXPECT_EQ(infantry_cost({2, 2}), 2);
}

TEST_F(RegionActionsTest, StatusRegionGivesEveryUnitInsideItsSkillEvenAWardedOne) {
  auto plain = add_unit("Plain", "player", Point{1, 1});
  auto warded = add_unit("Warded", "player", Point{2, 1});
  auto outside = add_unit("Outside", "player", Point{4, 4});
  // Ward carries ignore_region_status, yet the arriving region still gives this unit Spring, as
  // the checks below show.
  action::apply(std::make_shared<AddSkill>(game(), warded, NID("Ward")));
  // Starting at (1, 1) with size 2 by 2, the region covers x and y from 1 to 2. Plain and Warded
  // are inside, and Outside at (4, 4) is not.
  auto add = std::make_shared<AddRegion>(new_region("spring", RegionType::STATUS, {1, 1}, {2, 2}, "Spring"));
  action::apply(add);
  EXPECT_TRUE(plain->get_skill("Spring"));
  EXPECT_TRUE(warded->get_skill("Spring"));
  EXPECT_FALSE(outside->get_skill("Spring"));
  // One sub-action for each unit inside, hence 2.
  EXPECT_EQ(add->subactions.size(), 2u);

  action::reverse(add);
  EXPECT_FALSE(plain->get_skill("Spring"));
  EXPECT_FALSE(warded->get_skill("Spring"));

  // Puts the region and its skills back, so that the removal below has something to take away.
  add->execute(game());
  auto remove = std::make_shared<RemoveRegion>(add->region);
  action::apply(remove);
  EXPECT_FALSE(plain->get_skill("Spring"));
  EXPECT_FALSE(warded->get_skill("Spring"));
  remove->reverse(game());
  EXPECT_TRUE(plain->get_skill("Spring"));
  EXPECT_TRUE(warded->get_skill("Spring"));
}

TEST_F(RegionActionsTest, FogAndVisionRegionsMarkTheTilesWithinTheirRadius) {
  ASSERT_EQ(fogged_tiles(), 0);
  auto add = std::make_shared<AddRegion>(new_region("mist", RegionType::FOG, {3, 3}, {1, 1}, "2"));
  action::apply(add);
  EXPECT_EQ(board().fog_region_set(), std::set<NID>{"mist"});
  // Radius 2 counts steps along rows and columns: the rows around (3, 3) hold 1 + 3 + 5 + 3 + 1 =
  // 13 tiles. So (3, 1), two steps away, is fogged, and (3, 0), three steps away, is not.
  EXPECT_EQ(fogged_tiles(), 13);
  EXPECT_FALSE(board().in_vision({3, 1}));
  EXPECT_TRUE(board().in_vision({3, 0}));
  // A vision region over part of the fog lets those tiles be seen again.
  auto clear = std::make_shared<AddRegion>(new_region("lamp", RegionType::VISION, {3, 3}, {1, 1}, "0"));
  action::apply(clear);
  // Radius 0 reaches only the centre tile, so 13 - 1 = 12 remain fogged.
  EXPECT_EQ(fogged_tiles(), 12);
  action::reverse(clear);
  EXPECT_EQ(fogged_tiles(), 13);

  auto remove = std::make_shared<RemoveRegion>(add->region);
  action::apply(remove);
  EXPECT_EQ(fogged_tiles(), 0);
  action::reverse(remove);
  EXPECT_EQ(fogged_tiles(), 13);
  // Works because the removal has already been reversed and the mist is back in the level. Its nid
  // must leave the board's set as well, not only the fog its tiles.
  add->reverse(game());
  EXPECT_TRUE(board().fog_region_set().empty());
  EXPECT_EQ(fogged_tiles(), 0);
}

TEST_F(RegionActionsTest, TimedRegionCountedDownAndRemovedComesBackWithOneTurnLeft) {
  auto timed = new_region("timed", RegionType::NORMAL, {1, 1}, {1, 1});
  // One turn left, so a single tick reaches 0.
  timed->time_left = 1;
  action::apply(std::make_shared<AddRegion>(timed));
  auto tick = std::make_shared<DecrementTimeRegion>(timed);
  action::apply(tick);
  EXPECT_EQ(timed->time_left, 0);
  // The tick only lowers the count; the region stays in the level until this separate action takes
  // it out.
  auto remove = std::make_shared<RemoveRegion>(timed);
  action::apply(remove);
  EXPECT_TRUE(level_regions().empty());
  // Undone in the opposite order to their application: first the region returns, then its count
  // goes from 0 back to 1.
  action::reverse(remove);
  action::reverse(tick);
  EXPECT_EQ(level_regions(), std::vector<std::string>{"timed"});
  EXPECT_EQ(timed->time_left, 1);

  // A permanent region has no turns to count: logged, unchanged.
  auto permanent = new_region("permanent", RegionType::NORMAL, {2, 2}, {1, 1});
  LogCapture log;
  auto untimed = std::make_shared<DecrementTimeRegion>(permanent);
  action::apply(untimed);
  untimed->reverse(game());
  // The empty optional must stay empty: a reverse that simply added a turn would give a permanent
  // region a limit.
  EXPECT_FALSE(permanent->time_left.has_value());
  EXPECT_TRUE(log.contains("permanent"));
}

TEST_F(RegionActionsTest, RefusedAddAndRemoveChangeNothingEitherWay) {
  auto held = new_region("gate", RegionType::STATUS, {1, 1}, {1, 1}, "Spring");
  action::apply(std::make_shared<AddRegion>(held));
  auto unit = add_unit("Alden", "player", Point{1, 1});
  // The baseline includes whatever the unit got by arriving on the region, so a status given twice
  // or wrongly taken away shows up as a different count.
  const std::size_t skills = unit->all_skills().size();
  struct Case {
    const char* name;
    std::shared_ptr<Action> action;
    std::string message;
  };
  // The first row uses a new object with the nid of the held region, so the refusal must go by nid
  // and not by object.
  const std::vector<Case> cases = {
      {"add twice", std::make_shared<AddRegion>(new_region("gate", RegionType::STATUS, {1, 1}, {1, 1}, "Spring")),
       "AddRegion Action: RegionObject with nid gate already in level"},
      {"remove absent", std::make_shared<RemoveRegion>(new_region("ghost", RegionType::STATUS, {1, 1}, {1, 1}, "Spring")),
       "RemoveRegion Action: Could not find region with nid ghost"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    action::apply(c.action);
    EXPECT_TRUE(log.contains(c.message));
    EXPECT_EQ(level_regions(), std::vector<std::string>{"gate"});
    // Compares the object as well as the nid, to show that the newcomer did not replace the held
    // region.
    EXPECT_EQ(g.level()->get_region("gate"), held);
    // Reversing the refused add must not remove gate, and reversing the refused removal must not
    // bring in ghost.
    c.action->reverse(game());
    EXPECT_EQ(level_regions(), std::vector<std::string>{"gate"});
    EXPECT_EQ(g.level()->get_region("gate"), held);
    EXPECT_EQ(unit->all_skills().size(), skills);
  }
}

TEST_F(RegionActionsTest, RemovedRegionComesBackLastAndStaysRestorable) {
  const action_codec::LookupScope scope(game());
  for (const char* nid : {"a", "b", "c"})
    action::apply(std::make_shared<AddRegion>(new_region(nid, RegionType::NORMAL, {1, 1}, {1, 1})));
  auto remove = std::make_shared<RemoveRegion>(g.level()->get_region("a"));
  action::apply(remove);
  EXPECT_EQ(level_regions(), (std::vector<std::string>{"b", "c"}));
  // Its saved form still names a registered region.
  auto restored = action_codec::restore_action(remove->save());
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->same_as(*remove));
  // Reverses the rebuilt action in place of the first one, which shows that the saved form holds
  // enough to undo the removal.
  restored->reverse(game());
  EXPECT_EQ(level_regions(), (std::vector<std::string>{"b", "c", "a"}));
  // The three regions cover the same tile, and the lookup gives the first in the level's list.
  // With a moved to the end, that is b.
  EXPECT_EQ(g.get_region_under_pos(Point{1, 1})->nid, "b");
}

TEST_F(RegionActionsTest, BoundsReverseToThoseTheBoardHadAtConstruction) {
  const Bounds before = board().bounds();
  // Takes the game because it reads the current bounds here, while being built, and keeps them for
  // its reverse.
  auto narrow = std::make_shared<SetGameBoardBounds>(game(), BoardBoundsTuple{1, 1, 4, 4});
  board().set_bounds(0, 0, 5, 5);  // changed after construction: the reverse does not see it
  action::apply(narrow);
  EXPECT_EQ(board().bounds().right, 4);
  // The left and top edges are now 1, so the corner (0, 0) falls outside.
  EXPECT_FALSE(board().check_bounds({0, 0}));
  action::reverse(narrow);
  EXPECT_EQ(board().bounds().left, before.left);
  EXPECT_EQ(board().bounds().bottom, before.bottom);
  EXPECT_EQ(board().bounds().right, before.right);
}

TEST_F(RegionActionsTest, ChangeRegionConditionReversesToTheOldText) {
  auto r = new_region("gate", RegionType::EVENT, {1, 1}, {1, 1}, "Open");
  auto change = std::make_shared<ChangeRegionCondition>(r, "False");
  action::apply(change);
  EXPECT_EQ(r->condition, "False");
  change->reverse(game());
  // The region was made without passing a condition, so "True" is the text it started with.
  EXPECT_EQ(r->condition, "True");
}

}  // namespace
}  // namespace qv::test
