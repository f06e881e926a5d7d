/*
 * Spreads aura skills over small boards and checks which tiles they mark and which units receive
 * the child skill. An aura skill sits on its holder, and the board records the marked tiles under
 * the aura's child skill. Units gain the child when the aura is given or when they arrive on a
 * marked tile, subject to target kind and, if switched on, line of sight. Tests add skills through
 * actions, so that removal and undo run the same way as in play, then compare the board's marks
 * with the skills the units hold.
 */
#include "engine/board/auras.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>
#include <set>
#include <string>
#include <vector>

#include "engine/actions/action_runner.h"
#include "engine/actions/skill_actions.h"
#include "engine/board/board_fixture.h"
#include "engine/component_system/native_component.h"
#include "engine/objects/model_fixture.h"

namespace qv::test {
namespace {

// An aura shape: the holder's tile and the tile to its right.
struct HereAndRight : SkillComponent {
  static ComponentSpec spec() { return {"HereAndRight", "here_and_right", {}, {}, {}, ""}; }
  // A holder that is off the board covers nothing. The right-hand tile is returned even when it
  // lies beyond the edge.
  std::optional<Positions> get_shape(UnitObject& unit, SkillObject*) const {
    if (!unit.position) return Positions{};
    return Positions{*unit.position, {unit.position->x + 1, unit.position->y}};
  }
};

class AuraTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    // Banner and Dread name their child skill in "aura", so Rallied and Shaken must be in the
    // database as well. They have no components, which makes holding them the sole effect to
    // check.
    db().skills.restore(json_value(R"([
      {"nid": "Banner", "name": "Banner", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["aura", "Rallied"], ["aura_range", 2], ["aura_target", "ally"], ["show_aura", [0, 200, 0]]]},
      {"nid": "Dread", "name": "Dread", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["aura", "Shaken"], ["aura_range", 1], ["aura_target", "unit"]]},
      {"nid": "Rallied", "name": "Rallied", "desc": "", "icon_nid": null, "icon_index": [0, 0], "components": []},
      {"nid": "Shaken", "name": "Shaken", "desc": "", "icon_nid": null, "icon_index": [0, 0], "components": []}
    ])"));
    // Skills made from records find their component classes by nid.
    register_native<HereAndRight>(get_skill_components());
    // SetUp runs before each test, but the static keeps one component class for the whole run.
    static const auto shape = std::make_shared<NativeComponentClass<HereAndRight>>();
    auto halo = std::make_shared<SkillPrefab>("Halo", "Halo", "");
    // Halo has no aura_range: its tiles come from the shape component added below.
    const std::vector<std::pair<std::string, Value>> parts = {{"aura", Value("Rallied")}, {"aura_target", Value("ally")}};
    for (const auto& [nid, value] : parts)
      halo->add_component(std::static_pointer_cast<SkillComponent>(get_skill_components().find(nid)->make(value)));
    halo->add_component(std::static_pointer_cast<SkillComponent>(shape->make(Value())));
    db().skills.append(halo, true);
  }

  // Gives the unit the aura skill through the skill action.
  std::shared_ptr<AddSkill> give(const std::shared_ptr<UnitObject>& unit, const std::string& nid) {
    // The action is returned because its skill_obj is the very skill placed on the unit, which
    // tests need for looking up marks and can keep after the skill is removed.
    auto action = std::make_shared<AddSkill>(game(), unit, nid);
    action::apply(action);
    return action;
  }

  // Looks up by the child skill, since that is what the board stores on the tiles, not the aura
  // that spreads it.
  std::set<Point> marked(const SkillObject& aura) const { return g.board->get_aura_positions(*aura.subskill); }

  static bool holds(const UnitObject& unit, const std::string& nid) { return unit.get_skill(nid) != nullptr; }
};

TEST_F(AuraTest, ARangedAuraMarksTheTilesAroundItsHolderWithinTheBounds) {
  make_level({".......", ".......", ".......", ".......", "......."});
  struct Case {
    Point at;
    std::size_t tiles;
  };
  // A range of 2 covers 13 tiles, 12 without the holder's own. The corner keeps 5 of them and the
  // middle of the right edge 8. The counts differ, so they also give each holder a unique name.
  for (const Case c : {Case{{3, 2}, 12}, Case{{0, 0}, 5}, Case{{6, 2}, 8}}) {
    SCOPED_TRACE(c.tiles);
    auto holder = add_unit("holder" + std::to_string(c.tiles), "player", c.at);
    const auto banner = give(holder, "Banner")->skill_obj;
    const std::set<Point> tiles = marked(*banner);
    EXPECT_EQ(tiles.size(), c.tiles);
    EXPECT_FALSE(tiles.contains(c.at)) << "not the holder's own tile";
    for (const Point& p : tiles) EXPECT_LE(std::abs(p.x - c.at.x) + std::abs(p.y - c.at.y), 2);
    // Taking the holder off the board withdraws its marks, which also keeps this aura out of the
    // next case.
    g.leave(*holder);
    EXPECT_TRUE(marked(*banner).empty()) << "leaving withdraws the aura";
  }
}

TEST_F(AuraTest, TheHolderNeverPullsItsOwnAuraButAShapeOverItsTileGivesIt) {
  make_level({".....", "....."});
  auto holder = add_unit("holder", "player", Point{1, 0});
  give(holder, "Banner");
  // Tried out in test mode, the holder's aura stays spread around (1, 0).
  g.leave(*holder, true);
  // (2, 0) is one tile from (1, 0), so the holder arrives on a tile its own Banner still marks. It
  // must be skipped as the source of that aura.
  g.arrive(*holder, Point{2, 0}, true);
  EXPECT_FALSE(holds(*holder, "Rallied")) << "arriving inside its own aura";

  // (3, 1) and (4, 1) are 3 and 4 tiles from (1, 0), outside the Banner still spread there.
  // Rallied can therefore only come from Halo, whose shape covers exactly these two tiles.
  auto bearer = add_unit("bearer", "player", Point{3, 1});
  auto neighbour = add_unit("neighbour", "player", Point{4, 1});
  give(bearer, "Halo");
  EXPECT_TRUE(holds(*bearer, "Rallied")) << "the shape covers the bearer's tile";
  EXPECT_TRUE(holds(*neighbour, "Rallied"));
}

TEST_F(AuraTest, TargetKindsAndSightDecideWhoReceivesTheChild) {
  make_level({".....", "..#..", "....."});
  auto holder = add_unit("holder", "player", Point{2, 0});
  auto ally_beside = add_unit("ally", "player", Point{1, 0});
  auto enemy_beside = add_unit("enemy", "enemy", Point{3, 0});
  give(holder, "Banner");
  EXPECT_TRUE(holds(*ally_beside, "Rallied"));
  EXPECT_FALSE(holds(*enemy_beside, "Rallied")) << "an ally aura";
  give(holder, "Dread");
  EXPECT_TRUE(holds(*ally_beside, "Shaken"));
  EXPECT_TRUE(holds(*enemy_beside, "Shaken")) << "target unit reaches everyone";

  // Sight is switched on after the first auras were given, so it is tested on a unit that arrives
  // later. That unit is 2 tiles away, within Banner's range, with the wall at (2, 1) in between.
  db().constants.get("aura_los")->set_value(true);
  auto behind_wall = add_unit("behind", "player", Point{2, 2});
  EXPECT_FALSE(holds(*behind_wall, "Rallied")) << "the wall hides it from the holder";
  const auto banner = holder->get_skill("Banner");
  // Sight is checked when the child is handed out, not when tiles are marked, so a marked tile
  // does not prove that the unit on it holds the child.
  EXPECT_TRUE(marked(*banner).contains(Point{2, 2})) << "its tile is still marked";
}

TEST_F(AuraTest, ARemovedAuraLeavesEveryTileAndOnlyItsHoldersAndComesBackFromTheCurrentTile) {
  make_level({"......", "......", "......"});
  auto holder = add_unit("holder", "player", Point{1, 1});
  auto ally = add_unit("ally", "player", Point{2, 1});
  auto enemy = add_unit("enemy", "enemy", Point{1, 2});
  // Keeping the skill object lets the test ask for its marks after the holder has lost it.
  const auto banner = give(holder, "Banner")->skill_obj;
  ASSERT_TRUE(holds(*ally, "Rallied"));

  auto removal = std::make_shared<RemoveSkill>(holder, "Banner");
  action::apply(removal);
  EXPECT_TRUE(marked(*banner).empty());
  // Walks the whole 6 x 3 board, because a mark left on any tile would hand out Rallied to a unit
  // arriving later.
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 3; ++y) EXPECT_TRUE(g.board->get_auras({x, y}).empty());
  EXPECT_FALSE(holds(*ally, "Rallied"));
  EXPECT_TRUE(enemy->all_skills().empty());

  // The holder moved while its aura was gone: the undo spreads from its new tile.
  g.leave(*holder);
  g.arrive(*holder, Point{4, 1});
  action::reverse(removal);
  // (5, 1) is within 2 of the new tile (4, 1) but 4 from the old one. (0, 1) is the reverse, so
  // the two checks tell the current tile from a remembered one.
  EXPECT_TRUE(marked(*banner).contains(Point{5, 1}));
  EXPECT_FALSE(marked(*banner).contains(Point{0, 1}));
  EXPECT_TRUE(holds(*ally, "Rallied")) << "(2, 1) is two tiles from (4, 1)";
}

TEST_F(AuraTest, AuraInfoListsTheShownAurasWithTheirColour) {
  make_level({"..."});
  auto holder = add_unit("holder", "player", Point{0, 0});
  give(holder, "Banner");
  give(holder, "Dread");
  // The entries follow the order in which the skills were given. Dread has no show_aura component,
  // so it is still listed but marked as not shown and without a colour.
  const std::vector<AuraInfo> infos = auras::get_all_aura_info(*holder);
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(infos[0].parent_skill, "Banner");
  EXPECT_EQ(infos[0].aura_skill_nid, "Rallied");
  EXPECT_EQ(infos[0].aura_range, 2);
  EXPECT_EQ(infos[0].aura_target, "ally");
  EXPECT_TRUE(infos[0].show_aura);
  EXPECT_EQ(infos[0].aura_color, (Color3{0, 200, 0}));
  EXPECT_FALSE(infos[1].show_aura);
  EXPECT_FALSE(infos[1].aura_color);
}

TEST_F(AuraTest, RepopulatingMarksTheAreaWithoutGivingAnything) {
  make_level({"....."});
  auto holder = add_unit("holder", "player", Point{2, 0});
  const auto banner = give(holder, "Banner")->skill_obj;
  // The aura is released first so that the ally can step onto (3, 0) without receiving Rallied.
  // Otherwise the last check could not tell whether repopulating gave it.
  auras::release_aura(*holder, *banner, g);
  auto ally = add_unit("ally", "player", Point{3, 0});
  ASSERT_FALSE(holds(*ally, "Rallied"));
  auras::repopulate_aura(*holder, *banner, g);
  // Range 2 from (2, 0) fills the single row except the holder's tile. The ally's tile is marked
  // again, yet the ally gains nothing, so code that needs units to receive the child cannot rely
  // on this call.
  EXPECT_EQ(marked(*banner), (std::set<Point>{{0, 0}, {1, 0}, {3, 0}, {4, 0}}));
  EXPECT_FALSE(holds(*ally, "Rallied"));
}

}  // namespace
}  // namespace qv::test
