// Threat grids: the enemies' reach kept up to date as units come and go,
// the printed grid, and the three overlays with their outlines, fog filter
// and caching.

#include <gtest/gtest.h>

#include "engine/actions/action_runner.h"
#include "engine/actions/skill_actions.h"
#include "engine/board/fog_of_war.h"
#include "engine/map/game_unit_sprite_context.h"
#include "map_overlay_fixture.h"

namespace qv::test {
namespace {

using Nids = BoundaryInterface::NidSet;

// Adds two ways to look at the threat: threat() draws the overlay on a new picture at each call,
// and row_of() reads the grid itself, so a test can tell a change of records from a change of
// picture.
class BoundaryTest : public MapOverlayTest {
 protected:
  Surface threat(engine::Rect cull = {0, 0, 240, 160}) {
    Surface surf = map_picture();
    boundary->draw(surf, cull);
    return surf;
  }
  // The tiles of a row holding the nid in the grid.
  std::vector<int> row_of(GridKind mode, const NID& nid, int y) const {
    std::vector<int> xs;
    for (int x = 0; x < g.board->width(); ++x) {
      const Nids& set = boundary->at(mode, {x, y});
      if (std::find(set.begin(), set.end(), nid) != set.end()) xs.push_back(x);
    }
    return xs;
  }
};

TEST_F(BoundaryTest, ArrivalsFillTheGridsAndThePrintedGridReadsInArrivalOrder) {
  open({"....", "...."});
  armed("Bandit", "enemy", Point{0, 0}, 2);
  armed("Raider", "enemy2", Point{3, 0}, 1);
  armed("Hero", "player", Point{2, 0}, 1);
  EXPECT_EQ(boundary->enemy_teams(), (std::vector<std::string>{"enemy", "enemy2"}));
  // Each row starts with its y in two digits, then has one cell per column, with a dash for nobody
  // and commas between nids. A unit's own tile is not part of its movement, so (0, 0) and (3, 0)
  // are dashes.
  EXPECT_EQ(boundary->grid_text(GridKind::movement),
            "00|  -  | Bandit | Bandit,Raider |  -  |\n"
            "01| Bandit | Bandit |  -  | Raider |\n")
      << "the hero's arrival on the shared tile recomputed both in their order there";
  // The hero could step onto this tile and neither enemy reaches it, so an entry here could come
  // only from the hero.
  EXPECT_TRUE(boundary->at(GridKind::movement, {2, 1}).empty()) << "the player's own reach is not kept";
}

TEST_F(BoundaryTest, TheGamesSpriteContextMarksOnlyEnemiesShownOnTheirOwnWhileTheOverlayShows) {
  open({"....", "...."});
  auto bandit = armed("Bandit", "enemy", Point{0, 0}, 1);
  auto raider = armed("Raider", "enemy", Point{3, 0}, 1);
  const GameUnitSpriteContext context;
  boundary->toggle_unit(*bandit);
  boundary->show_all_enemy_attacks();
  EXPECT_FALSE(context.threat_shown_for(*bandit)) << "the overlay is hidden";
  boundary->show();
  EXPECT_TRUE(context.threat_shown_for(*bandit));
  EXPECT_FALSE(context.threat_shown_for(*raider)) << "shown only among all enemies";
  boundary->reset_unit(*bandit);
  EXPECT_FALSE(context.threat_shown_for(*bandit));
  // Switched on again, so the false below comes from the change of grids and not from the bandit's
  // own state.
  boundary->toggle_unit(*bandit);
  boundary = nullptr;
  install_controller_factory(nullptr);
  g.generic();
  EXPECT_FALSE(context.threat_shown_for(*bandit)) << "the stand-in grids show nothing";
}

TEST_F(BoundaryTest, AnArrivalRecomputesOnlyTheNonAlliedUnitsWhoseReachCoversTheTile) {
  open({"........"});
  auto near = armed("Near", "enemy", Point{0, 0}, 2);
  auto far = armed("Far", "enemy", Point{7, 0}, 1);
  // Both now hold stale records: their movement changed without a recalculation.
  near->stats.set("MOV", 1);
  far->stats.set("MOV", 3);
  armed("Hero", "player", Point{2, 0}, 1);
  EXPECT_EQ(row_of(GridKind::movement, "Near", 0), (std::vector<int>{1})) << "Near covers (2, 0): recomputed";
  EXPECT_EQ(row_of(GridKind::movement, "Far", 0), (std::vector<int>{6})) << "Far does not: left alone";
  // The ally lands on (6, 0), inside Far's reach, so it is the shared side that keeps Far's stale
  // record. Far can still pass that tile, as the last check shows.
  armed("Ally", "enemy", Point{6, 0}, 1);
  EXPECT_EQ(row_of(GridKind::movement, "Far", 0), (std::vector<int>{6})) << "an ally arriving changes nothing";
  boundary->recalculate_unit(*far);
  EXPECT_EQ(row_of(GridKind::movement, "Far", 0), (std::vector<int>{4, 5, 6}));
}

TEST_F(BoundaryTest, APlayerUnitBlockingACorridorShrinksTheThreatRightAfterTheMove) {
  open({"#######", "......#", "#######"});
  armed("Brigand", "enemy", Point{0, 1}, 4);
  // Movement 4 takes the brigand to column 4, and the weapon strikes one further, to column 5.
  // With the hero on column 2 it stops at 1 and strikes 2.
  EXPECT_EQ(row_of(GridKind::attack, "Brigand", 1), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  auto hero = armed("Hero", "player", Point{5, 1}, 1);
  g.leave(*hero);
  g.arrive(*hero, Point{2, 1});
  EXPECT_EQ(row_of(GridKind::attack, "Brigand", 1), (std::vector<int>{0, 1, 2}))
      << "the enemy can no longer pass the hero";
  g.leave(*hero);
  EXPECT_EQ(row_of(GridKind::attack, "Brigand", 1), (std::vector<int>{0, 1, 2, 3, 4, 5})) << "the corridor opens";
  EXPECT_EQ(g.board->get_unit(Point{2, 1}), nullptr) << "the board entry went with the game's leave";
}

TEST_F(BoundaryTest, ResetClearAndLeaveKeepTheGridsInStep) {
  open({"....."});
  auto bandit = armed("Bandit", "enemy", Point{0, 0}, 1);
  boundary->clear();
  EXPECT_TRUE(boundary->at(GridKind::attack, {1, 0}).empty());
  boundary->reset();
  EXPECT_EQ(boundary->at(GridKind::attack, {2, 0}), (Nids{"Bandit"}));
  g.leave(*bandit);
  EXPECT_EQ(boundary->grid_text(GridKind::attack), "00|  -  |  -  |  -  |  -  |  -  |\n");
  EXPECT_EQ(bandit->position, std::nullopt);
}

TEST_F(BoundaryTest, OutlinesJoinNeighboursOfTheSameLayer) {
  open({".......", ".......", "......."});
  // Two enemies with reach 0 threaten only their own tiles: (0, 1) alone,
  // and a touching pair (4, 1) and (5, 1).
  for (const auto& [nid, x] : {std::pair{"Lone", 0}, std::pair{"Left", 4}, std::pair{"Right", 5}}) {
    auto unit = add_unit(nid, "enemy", std::nullopt, 0);
    // The weapon is given before arrive(), which records the reach. With movement 0 and range 0 to
    // 0 that is the unit's own tile.
    weapon(*unit, 0, 0);
    g.arrive(*unit, Point{x, 1});
  }
  boundary->show();
  EXPECT_EQ(cell_at(threat(), {0, 1}), -1) << "nothing shown until a toggle";
  boundary->toggle_all_enemy_attacks();
  Surface all = threat();
  // cell_at() gives the outline piece as a sum of its joined sides: 1 below, 2 right, 4 left,
  // which leaves 8 for above in a full 15. No joined side is 0, and -1 means no piece is drawn.
  EXPECT_EQ(cell_at(all, {0, 1}), 0) << "a lone tile";
  EXPECT_EQ(cell_at(all, {4, 1}), 2) << "joined on the right only";
  EXPECT_EQ(cell_at(all, {5, 1}), 4) << "joined on the left only";
  EXPECT_EQ(all.get_at(4 * 16 + 8, 24).g, 150) << "purple";

  boundary->toggle_unit(*g.get_unit("Right"));
  Surface mixed = threat();
  EXPECT_EQ(cell_at(mixed, {4, 1}), 2) << "the red tile beside it still joins the purple one";
  EXPECT_EQ(mixed.get_at(5 * 16 + 8, 24).g, 120) << "red";
  EXPECT_EQ(cell_at(mixed, {5, 1}), 0) << "red joins only shown units";
  boundary->hide();
  EXPECT_EQ(cell_at(threat(), {5, 1}), -1);
}

TEST_F(BoundaryTest, AnInnerTileHasNoBorderAndTheCullRectangleIsCutOut) {
  open({".....", ".....", "....."});
  auto unit = add_unit("Mage", "enemy", std::nullopt, 0);
  weapon(*unit, 0, 1);
  g.arrive(*unit, Point{2, 1});
  boundary->show();
  boundary->show_all_enemy_attacks();
  Surface surf = threat();
  // Range 0 to 1 without movement gives a plus of five tiles, so its centre is joined on all four
  // sides: 1 + 2 + 4 + 8 = 15.
  EXPECT_EQ(cell_at(surf, {2, 1}), 15);
  EXPECT_EQ(cell_at(surf, {2, 0}), 1) << "joined below only";
  EXPECT_EQ(cell_at(surf, {1, 1}), 2);
  Surface culled = map_picture();
  // Tile (2, 1) starts at pixel (32, 16); less the rectangle's corner at (16, 16) that is (16, 0).
  boundary->draw(culled, {16, 16, 64, 32});
  EXPECT_EQ(cell_at(culled, {1, 0}), 15) << "tile (2, 1) lands at (16, 0)";
}

TEST_F(BoundaryTest, FrozenKeepsTheCachedPictureUntilThaw) {
  open({"....."});
  boundary->show();
  boundary->show_all_enemy_attacks();
  // This draw also fills the cache with an empty picture, which is what the frozen draw has to
  // return after the bandit arrives.
  EXPECT_EQ(cell_at(threat(), {1, 0}), -1);
  boundary->set_frozen(true);
  armed("Bandit", "enemy", Point{0, 0}, 1);
  EXPECT_EQ(cell_at(threat(), {1, 0}), -1) << "no rebuild while a unit walks";
  boundary->set_frozen(false);
  EXPECT_NE(cell_at(threat(), {1, 0}), -1);
}

// An overlay kept from earlier draws and updated after each change (only the
// tiles whose pieces changed are redrawn) shows what a new overlay drawn
// from scratch shows, through arrivals, departures, shown units, fog and
// sight changes.
TEST_F(BoundaryTest, AnUpdatedOverlayMatchesOneDrawnAfresh) {
  open({"........", "........", "........"});
  g.level_vars.set("_fog_of_war", true);
  auto hero = armed("Hero", "player", Point{0, 1}, 1);
  g.board->update_fow(Point{0, 1}, *hero, 4);
  auto bandit = armed("Bandit", "enemy", Point{3, 1}, 1, 2);
  armed("Raider", "enemy", Point{7, 0}, 2);
  boundary->show();
  const engine::Rect whole{0, 0, 8 * 16, 3 * 16};
  const auto same_as_fresh = [&](const char* step) {
    // The new interface is filled by reset() and takes over only the choice of what is shown, not
    // a picture, so its first draw cannot lean on earlier ones.
    BoundaryInterface fresh(g, g.board->width(), g.board->height());
    fresh.reset();
    fresh.show();
    fresh.all_on_flag = boundary->all_on_flag;
    fresh.displaying_units = boundary->displaying_units;
    Surface kept = map_picture(), anew = map_picture();
    boundary->draw(kept, whole);
    boundary->draw_fog_of_war(kept, whole);
    fresh.draw(anew, whole);
    fresh.draw_fog_of_war(anew, whole);
    // ASSERT_EQ returns from this lambda only, so a wrong pixel ends its own step and the later
    // steps still run.
    for (int y = 0; y < kept.get_height(); ++y)
      for (int x = 0; x < kept.get_width(); ++x)
        ASSERT_EQ(kept.get_at(x, y), anew.get_at(x, y)) << step << ": pixel " << x << "," << y;
  };
  same_as_fresh("first draw");
  boundary->show_all_enemy_attacks();
  same_as_fresh("every enemy shown");
  boundary->toggle_unit(*bandit);
  same_as_fresh("the bandit shown alone too");
  g.leave(*bandit);
  g.arrive(*bandit, Point{4, 2});
  same_as_fresh("the bandit moved");
  // The raider stands seven columns away, beyond a sight of 4 and within one of 9. update_fow()
  // changes the board, and reset_fog_of_war() then brings the overlays up to date.
  g.board->update_fow(Point{0, 1}, *hero, 9);
  boundary->reset_fog_of_war();
  same_as_fresh("the hero sees further");
  // Two calls, because the flag for all enemies and the bandit's own switch are separate, and
  // either one would keep threat on the picture.
  boundary->clear_all_enemy_attacks();
  boundary->reset_unit(*bandit);
  same_as_fresh("nothing shown");
}

TEST_F(BoundaryTest, FogHidesUnseenEnemiesThreatButNotTheirEntriesAndOutsideTheBoundsShowsOnlyFog) {
  open({"........"});
  g.level_vars.set("_fog_of_war", true);
  auto hero = armed("Hero", "player", Point{0, 0}, 1);
  g.board->update_fow(Point{0, 0}, *hero, 2);
  armed("Lurker", "enemy", Point{6, 0}, 1);
  // Columns 0 to 6 are in bounds. The lurker at 6 with movement 1 strikes columns 4 to 7, so its
  // entries run one tile past the bounds.
  g.board->set_bounds(0, 0, 6, 0);
  boundary->show();
  boundary->show_all_enemy_attacks();
  EXPECT_EQ(boundary->at(GridKind::attack, {5, 0}), (Nids{"Lurker"})) << "entries stay";
  EXPECT_EQ(cell_at(threat(), {5, 0}), -1) << "an enemy in fog threatens nothing visibly";

  Surface fog = map_picture();
  boundary->draw_fog_of_war(fog, {0, 0, 240, 160});
  EXPECT_EQ(fog.get_at(8, 8).a, 0) << "seen";
  EXPECT_EQ(fog.get_at(3 * 16 + 8, 8), FOW) << "unseen; the terrain is known under the default fog";
  EXPECT_EQ(fog.get_at(7 * 16 + 8, 8), FOW) << "outside the bounds: fog";

  g.board->update_fow(Point{0, 0}, *hero, 9);
  boundary->reset_fog_of_war();
  EXPECT_EQ(cell_at(threat(), {5, 0}), 6) << "seen now; joined left and right";
  EXPECT_EQ(boundary->at(GridKind::attack, {7, 0}), (Nids{"Lurker"}));
  EXPECT_EQ(cell_at(threat(), {7, 0}), -1) << "never threat outside the bounds";
  EXPECT_EQ(cell_at(threat(), {6, 0}), 4) << "the right side lies outside";
  Surface cleared = map_picture();
  boundary->draw_fog_of_war(cleared, {0, 0, 240, 160});
  EXPECT_EQ(cleared.get_at(7 * 16 + 8, 8).a, 0) << "the fog picture was rebuilt";
}

TEST_F(BoundaryTest, TheAuraOverlayPaintsShownAurasWithTheirOriginWhileTheThreatIsHiddenAndFollowsSight) {
  open({".....", "..#..", "....."});
  auto hero = add_unit("Hero", "player", Point{2, 0});
  action::apply(std::make_shared<AddSkill>(game(), hero, "Inspire"));  // range 2, shown in (248, 208, 96)
  ASSERT_EQ(boundary->registered_auras().size(), 1u);
  ASSERT_FALSE(boundary->draw_flag);
  // Collects the tiles whose centre pixel is painted. The tiles are counted from the picture's
  // corner and not the map's, so another cull rectangle shifts them.
  auto painted = [&](engine::Rect cull = {0, 0, 80, 48}) {
    Surface surf = map_picture();
    boundary->draw_auras(surf, cull);
    std::set<Point> tiles;
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 3; ++y) {
        const engine::Color c = surf.get_at(x * 16 + 8, y * 16 + 8);
        if (c.a == 0) continue;
        EXPECT_LT(c.a, 255) << "half translucent";
        EXPECT_TRUE(c.r > c.g && c.g > c.b) << "the aura's colour";
        tiles.insert({x, y});
      }
    return tiles;
  };
  // The tiles within two steps of (2, 0), cut off at the map's top edge. The wall at (2, 1) and
  // the tile behind it belong to them while aura_los is off.
  const std::set<Point> diamond = {{0, 0}, {1, 0}, {3, 0}, {4, 0}, {1, 1}, {2, 1}, {3, 1}, {2, 2}};
  std::set<Point> with_origin = diamond;
  with_origin.insert({2, 0});
  EXPECT_EQ(painted(), with_origin);
  EXPECT_EQ(g.board->get_aura_positions(*hero->get_skill("Inspire")->subskill), diamond)
      << "the board's record keeps out the origin";
  std::set<Point> one_left;
  // A rectangle starting at pixel 16 moves the picture one column to the left, so the tiles of
  // column 0 fall out.
  for (const Point& p : with_origin)
    if (p.x > 0) one_left.insert({p.x - 1, p.y});
  EXPECT_EQ(painted({16, 0, 80, 48}), one_left) << "cut from the cull rectangle";

  db().constants.get("aura_los")->set_value(true);
  boundary->set_frozen(true);
  // The aura is taken out and registered again after the constant changed, so that its tiles are
  // worked out with walls blocking sight.
  boundary->unregister_unit_auras(*hero);
  boundary->register_unit_auras(*hero);
  EXPECT_EQ(painted(), with_origin) << "frozen: the cached picture stays";
  boundary->set_frozen(false);
  std::set<Point> in_sight = with_origin;
  // The wall's own tile stays painted; only the one beyond it goes.
  in_sight.erase({2, 2});
  EXPECT_EQ(painted(), in_sight) << "the wall hides the tile behind it";
  boundary->unregister_unit_auras(*hero);
  EXPECT_TRUE(painted().empty());
}

}  // namespace
}  // namespace qv::test
