// The board of a small level: who stands where, movement nodes, sight
// records, fog and vision regions, what each team sees and who blocks whom.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "engine/actions/action_runner.h"
#include "harness/log_capture.h"
#include "movement_skills.h"

namespace qv::test {
namespace {

// Probes each tile inside the board's width and height and collects those that pass, so the test
// never gets an off-map point. The result is an ordered set, so tests compare whole areas with a
// literal list whatever the scan order.
std::set<Point> tiles_where(const GameBoard& board, const std::function<bool(Point)>& test) {
  std::set<Point> out;
  for (int x = 0; x < board.width(); ++x)
    for (int y = 0; y < board.height(); ++y)
      if (test({x, y})) out.insert({x, y});
  return out;
}

const std::vector<std::string> open_5x5 = {".....", ".....", ".....", ".....", "....."};

TEST_F(BoardTest, TilesListTheirUnitsAndTeamsInArrivalOrder) {
  make_level(open_5x5);
  auto first = add_unit("first", "player", Point{1, 1});
  auto second = add_unit("second", "enemy", Point{1, 1});
  EXPECT_EQ(board().get_unit(Point{1, 1}), first.get());
  EXPECT_EQ(board().get_units(Point{1, 1}), (std::vector<UnitObject*>{first.get(), second.get()}));
  EXPECT_EQ(board().get_team(Point{1, 1}), "player");
  // Calls set_unit directly for a unit that already stands on the tile. The list must stay at two
  // entries, otherwise one later leave could let a stale copy of the unit remain.
  board().set_unit({1, 1}, *first);
  EXPECT_EQ(board().get_units(Point{1, 1}).size(), 2u) << "a unit already there is not added twice";

  // With the first arrival gone the second moves to the head of the list, and both the single-unit
  // lookup and the team answer switch to it.
  g.leave(*first);
  EXPECT_EQ(board().get_unit(Point{1, 1}), second.get());
  EXPECT_EQ(board().get_team(Point{1, 1}), "enemy");
  // A unit off the board has no position, so each lookup must accept an absent one and give its
  // empty answer: null, an empty list, no team, not opaque.
  EXPECT_EQ(board().get_unit(std::nullopt), nullptr);
  EXPECT_TRUE(board().get_units(std::nullopt).empty());
  EXPECT_EQ(board().get_team(std::nullopt), std::nullopt);
  EXPECT_FALSE(board().get_opacity(std::nullopt));
}

TEST_F(BoardTest, MovementNodesCarryCostsAndWallsPerGroup) {
  // The costs are edited before make_level builds the board, so its movement grids come from the
  // changed table.
  McostGrid& table = db().mcost;
  const std::size_t infantry = *table.unit_type_index("Infantry");
  // The table is addressed as {unit type, terrain type}. 98 and 99 sit on either side of the
  // limit: the first is still an expensive tile, the second a wall.
  table.set({static_cast<int>(infantry), static_cast<int>(*table.terrain_type_index("Forest"))}, 98);
  table.set({static_cast<int>(infantry), static_cast<int>(*table.terrain_type_index("Mountain"))}, 99);
  make_level({"FM#."});
  BoundedGrid<Node> grid = board().get_movement_grid("Infantry");
  EXPECT_EQ(grid.get({0, 0}).cost, 98);
  EXPECT_TRUE(grid.get({0, 0}).reachable) << "98 is reachable";
  EXPECT_FALSE(grid.get({1, 0}).reachable) << "99 is a wall";
  EXPECT_FALSE(grid.get({2, 0}).reachable);
  // Only the Infantry entries were changed, so the Mountain at (1, 0) that walls off Infantry
  // still costs a flyer 1.
  EXPECT_EQ(board().get_movement_grid("Flying").get({1, 0}).cost, 1);
  // Opacity follows the terrain and not the cost: the Wall blocks sight, while the Mountain does
  // not although Infantry cannot enter it.
  EXPECT_TRUE(board().get_opacity(Point{2, 0}));
  EXPECT_FALSE(board().get_opacity(Point{1, 0}));
  EXPECT_EQ(grid.get({0, 0}).str(), "Node(0, 0): cost=98, g=0, h=0, f=0.000000, True");

  // The capture starts before the first lookup of the unknown group. The second lookup below has
  // to stay silent for the count to be 1.
  LogCapture log;
  EXPECT_EQ(board().get_movement_grid("Hovering").get({1, 0}).cost, 1) << "a group the table lacks pays 1";
  board().get_movement_grid("Hovering");
  EXPECT_EQ(log.count(LogLevel::Warning), 1u) << "one warning per board";
  EXPECT_TRUE(log.contains("Hovering"));
}

TEST_F(BoardTest, SightIsRecordedOnMapTilesOnlyWhateverTheBounds) {
  make_level(open_5x5);
  // The bounds leave out column 0 and row 0, where the scout stands. Sight must ignore them and
  // stop only at the edge of the map.
  board().set_bounds(1, 1, 3, 3);
  auto scout = add_unit("scout", "player", Point{0, 0});
  board().update_fow(Point{0, 0}, *scout, 2);
  // The tiles at Manhattan distance 2 or less from the corner: one at 0, two at 1 and three at 2.
  // The other seven of the full 13-tile diamond lie off the map.
  const std::set<Point> expected = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {0, 2}};
  EXPECT_EQ(tiles_where(board(), [&](Point p) { return board().sight_at("player", p).contains("scout"); }), expected);
  EXPECT_EQ(board().fow_vantage_point().at("scout"), (Point{0, 0}));
  EXPECT_EQ(board().previously_visited_tiles(), expected) << "a player unit's sight is remembered";

  // The new range is measured from the vantage point that update_fow stored. Range 0 leaves the
  // unit's own tile and must clear the five others recorded before.
  board().change_sight_range(*scout, 0);
  EXPECT_EQ(tiles_where(board(), [&](Point p) { return !board().sight_at("player", p).empty(); }),
            (std::set<Point>{{0, 0}}));
  // An absent position takes away both the vantage point and the recorded sight, so the range of 3
  // set next has no tile to be measured from.
  board().update_fow(std::nullopt, *scout, 2);
  EXPECT_FALSE(board().fow_vantage_point().contains("scout"));
  board().change_sight_range(*scout, 3);
  EXPECT_TRUE(tiles_where(board(), [&](Point p) { return !board().sight_at("player", p).empty(); }).empty())
      << "without a vantage point a new range records nothing";

  auto stray = add_unit("stray", "pirates", Point{4, 4});
  board().update_fow(Point{4, 4}, *stray, 1);
  EXPECT_TRUE(board().sight_at("pirates", {4, 3}).contains("stray")) << "a team the database lacks gets its grid";
  // The remembered tiles still number six: they outlive the scout's sight, which is gone by now,
  // and the stray's sight around (4, 4) adds none.
  EXPECT_EQ(board().previously_visited_tiles().size(), expected.size()) << "only the player's sight is remembered";
}

TEST_F(BoardTest, VisionAndFogRegionsDecideWhatEachTeamSees) {
  // The last argument of the tower is its radius as text: 1 around the corner (4, 4) lights that
  // tile and its two neighbours on the map. The mist is two tiles wide and one high, so it covers
  // (0, 0) and (1, 0).
  make_level(open_5x5, {region("mist", RegionType::FOG, {0, 0}, {2, 1}, ""),
                        region("tower", RegionType::VISION, {4, 4}, {1, 1}, "1")});
  auto scout = add_unit("scout", "player", Point{0, 4});
  board().update_fow(Point{0, 4}, *scout, 1);

  // Fog off: the fog region alone darkens exactly its own tiles.
  EXPECT_EQ(tiles_where(board(), [&](Point p) { return !board().in_vision(p, "enemy"); }),
            (std::set<Point>{{0, 0}, {1, 0}}));
  EXPECT_EQ(board().fog_region_set(), (std::set<NID>{"mist"}));

  g.level_vars.set("_fog_of_war", true);
  EXPECT_EQ(tiles_where(board(), [&](Point p) { return board().in_vision(p, "enemy"); }),
            (std::set<Point>{{4, 4}, {3, 4}, {4, 3}}))
      << "with fog on the enemy sees only the vision region";
  // Without a team in_vision answers for the player, who gets the three tiles of the tower plus
  // the scout's own tile and its two neighbours.
  EXPECT_EQ(tiles_where(board(), [&](Point p) { return board().in_vision(p); }),
            (std::set<Point>{{4, 4}, {3, 4}, {4, 3}, {0, 4}, {1, 4}, {0, 3}}))
      << "the player adds its unit's sight";

  // make_level stores regions in the order given, so index 0 is the mist. Fog is then switched off
  // again, which leaves the removed region as the one thing that could still darken (0, 0).
  board().remove_fog_region(*g.level()->regions[0]);
  g.level_vars.set("_fog_of_war", false);
  EXPECT_TRUE(board().in_vision({0, 0}, "enemy"));
  EXPECT_TRUE(board().fog_region_set().empty());
}

TEST_F(BoardTest, KnownTerrainFollowsTheFogMode) {
  make_level(open_5x5, {region("tower", RegionType::VISION, {2, 2}, {1, 1}, "0")});
  g.level_vars.set("_fog_of_war", true);
  // The region lit (2, 2) when the level was made and is taken away again. That tile is now seen
  // before but dark, while (0, 0) was never lit, and these are the two situations the modes treat
  // differently.
  board().remove_vision_region(*g.level()->regions[0]);
  ASSERT_FALSE(board().in_vision({2, 2}));
  struct Case {
    FogOfWarType mode;
    bool revealed_known;
    bool unseen_known;
  };
  // HYBRID knows what was once revealed, STRICT only what is in sight now, and both classic modes
  // know the terrain even where nothing was ever seen.
  for (const Case c : {Case{FogOfWarType::HYBRID, true, false}, Case{FogOfWarType::STRICT, false, false},
                       Case{FogOfWarType::CLASSIC, true, true}, Case{FogOfWarType::CLASSIC_DEPRECATED, true, true}}) {
    g.level_vars.set("_fog_of_war_type", static_cast<int>(c.mode));
    // in_vision is false for both tiles, so the different answers come from the mode and the
    // memory of the tile alone.
    EXPECT_EQ(board().terrain_known({2, 2}, board().in_vision({2, 2})), c.revealed_known) << static_cast<int>(c.mode);
    EXPECT_EQ(board().terrain_known({0, 0}, board().in_vision({0, 0})), c.unseen_known) << static_cast<int>(c.mode);
  }
}

TEST_F(BoardTest, ARegionRadiusThatIsNoWholeNumberCountsAsZero) {
  // The capture must exist before make_level, because the radius is read and the message logged
  // while the region is added to the board.
  LogCapture log;
  make_level(open_5x5, {region("haze", RegionType::FOG, {2, 2}, {1, 1}, "two")});
  EXPECT_TRUE(log.contains("Region haze"));
  EXPECT_EQ(tiles_where(board(), [&](Point p) { return !board().in_vision(p, "enemy"); }), (std::set<Point>{{2, 2}}));
}

TEST_F(BoardTest, OnlyVisibleEnemiesBlockAndAlliesNever) {
  make_level(open_5x5);
  g.level_vars.set("_fog_of_war", true);
  g.level_vars.set("_fog_of_war_radius", 1);
  // The friend and the near enemy are one tile from the hero and so inside its sight of 1. The far
  // enemy is eight tiles away.
  auto hero = add_unit("hero", "player", Point{0, 0});
  add_unit("friend", "other", Point{1, 0});
  add_unit("near", "enemy", Point{0, 1});
  add_unit("far", "enemy", Point{4, 4});
  board().update_fow(Point{0, 0}, *hero, 1);

  EXPECT_TRUE(board().can_move_through("player", {1, 0})) << "an ally";
  EXPECT_FALSE(board().can_move_through_ally_block("player", {1, 0})) << "an ally in sight, allies blocking";
  EXPECT_FALSE(board().can_move_through("player", {0, 1})) << "a visible enemy";
  EXPECT_TRUE(board().can_move_through("player", {4, 4})) << "an unseen enemy";
  EXPECT_TRUE(board().can_move_through_ally_block("player", {4, 4}));
  EXPECT_TRUE(board().can_move_through("player", {2, 2})) << "nobody";
  // The near enemy at (0, 1) is two tiles from (1, 0), beyond the fog radius of 1, so the enemy
  // team does not see the friend. It is stopped all the same until the constant below binds the AI
  // to fog.
  EXPECT_FALSE(board().can_move_through("enemy", {1, 0})) << "the AI, not bound by fog, is blocked unseen";

  db().constants.get("ai_fog_of_war")->set_value(true);
  EXPECT_TRUE(board().can_move_through("enemy", {1, 0})) << "bound by fog, the AI passes what it does not see";
}

TEST_F(BoardTest, FogRadiiAndAimingUnderFog) {
  make_level(open_5x5);
  g.level_vars.set("_fog_of_war", true);
  g.level_vars.set("_fog_of_war_radius", 3);
  g.level_vars.set("_ai_fog_of_war_radius", 2);
  EXPECT_EQ(board().get_fog_of_war_radius("player"), 3);
  EXPECT_EQ(board().get_fog_of_war_radius("enemy"), 2);
  EXPECT_EQ(board().get_fog_of_war_radius("other"), 2) << "the other radius defaults to the AI's";
  g.level_vars.set("_other_fog_of_war_radius", 5);
  EXPECT_EQ(board().get_fog_of_war_radius("other"), 5);

  auto archer = add_unit("archer", "player", Point{0, 0});
  auto crate = add_unit("crate", "enemy", Point{4, 4});
  // The tag replaces sight here: the crate is eight tiles from the archer, whose sight has not
  // been recorded yet.
  crate->_tags = {"Tile"};
  EXPECT_TRUE(board().check_fog_of_war(*archer, {0, 0})) << "its own tile";
  EXPECT_FALSE(board().check_fog_of_war(*archer, {2, 2}));
  EXPECT_TRUE(board().check_fog_of_war(*archer, {4, 4})) << "a Tile counts as seen";
  board().update_fow(Point{0, 0}, *archer, 2);
  EXPECT_TRUE(board().check_fog_of_war(*archer, {1, 1}));
}

TEST_F(BoardTest, RecalculatingAUnitRecordsItsSightAgain) {
  make_level(open_5x5);
  g.level_vars.set("_fog_of_war", true);
  g.level_vars.set("_fog_of_war_radius", 1);
  auto scout = add_unit("scout", "player", Point{2, 2});
  action::recalc_unit(game(), *scout);
  EXPECT_TRUE(board().sight_at("player", {2, 2}).empty()) << "no vantage point yet: nothing recorded";
  board().update_fow(Point{2, 2}, *scout, 1);
  // The bonus takes effect through the recalculation that follows, which measures again from the
  // vantage point set by update_fow. The range becomes 1 + 1 = 2, just enough for (2, 0).
  give_skill<SightBonus>(*scout, 1);
  action::recalc_unit(game(), *scout);
  EXPECT_TRUE(board().in_vision({2, 0})) << "range 1 from the fog radius and 1 from the skill";
  EXPECT_FALSE(board().in_vision({0, 0})) << "4 away";
}

}  // namespace
}  // namespace qv::test
