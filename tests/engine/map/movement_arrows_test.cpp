// The steered movement path: how it grows, shortens and falls back to a
// shortest path, the arrow pieces chosen for it, and their drawing.

#include <gtest/gtest.h>

#include "data/resources/map_sprite_prefab.h"
#include "data/resources/resources.h"
#include "engine/map/level_cursor.h"
#include "engine/map/map_sprite_registry.h"
#include "engine/map/map_unit_sprite.h"
#include "engine/map/movement_arrows.h"
#include "map_overlay_fixture.h"

namespace qv::test {
namespace {

using Path = std::vector<Point>;

class ArrowTest : public MapOverlayTest {
 protected:
  // A plain 10 x 10 level, a player unit at (5, 5) selected with its
  // ranges shown, and the cursor on it with arrows on.
  LevelCursor& select(int movement) {
    open(std::vector<std::string>(10, std::string(10, '.')));
    unit = add_unit("Hero", "player", Point{5, 5}, movement);
    highlight->display_highlights(*unit);
    auto made = std::make_unique<LevelCursor>(g);
    // The reference is taken before the pointer is moved into keep(), because made is empty
    // afterwards.
    LevelCursor& cursor = *made;
    g.cursor = keep(std::move(made));
    cursor.show();
    cursor.set_pos({5, 5});
    cursor.set_cur_unit(unit);
    cursor.place_arrows();
    return cursor;
  }
  // Reads each piece's sheet cell back from its middle pixel: red divided by 20 is the column,
  // green divided by 100 the row. Red 60 with green 0 comes out as (3, 0).
  static std::vector<std::pair<int, int>> cells(const LevelCursor& cursor) {
    std::vector<std::pair<int, int>> out;
    for (const Arrow& arrow : cursor.arrows()) {
      const engine::Color c = arrow.image().get_at(8, 8);
      out.emplace_back(c.r / 20, c.g / 100);
    }
    return out;
  }
  std::shared_ptr<UnitObject> unit;
};

TEST_F(ArrowTest, SteeringRightRightDownGivesStartStraightCornerAndEndPieces) {
  LevelCursor& cursor = select(5);
  cursor.move(1, 0);
  cursor.move(1, 0);
  frame(100);
  cursor.move(0, 1);
  // The path is held from the cursor back to the unit, while the arrows run from the unit
  // outwards, so the start piece is the first arrow and the end piece the one with index 3.
  EXPECT_EQ(cursor.path(), (Path{{7, 6}, {7, 5}, {6, 5}, {5, 5}}));
  EXPECT_EQ(cells(cursor), (std::vector<std::pair<int, int>>{{0, 0}, {3, 0}, {5, 0}, {7, 0}}));
  EXPECT_EQ(cursor.arrows().back().idx(), 3);
  EXPECT_EQ(cursor.ghost_facing(), (Point{0, 1})) << "the ghost faces the last step";
}

// arrow_cells takes its tiles from the unit outwards, the reverse of path(). The first cell
// depends on the first step, the last on the last step, a middle one on the steps either side of
// it. A corner depends on the two sides it joins and not on the direction of travel: up then right
// and left then down both join right and bottom, so both give (4, 0).
TEST_F(ArrowTest, EveryPieceOfTheTable) {
  struct Case {
    Path path;  // from the unit
    std::vector<std::optional<ArrowCell>> cells;
  };
  // A path of the unit's tile alone has no pieces. A jump of two tiles, (5, 5) to (7, 5), still
  // has one entry for each tile, but neither holds a cell.
  const std::vector<Case> cases = {
      {{{5, 5}}, {}},
      {{{5, 5}, {4, 5}}, {ArrowCell{1, 1}, ArrowCell{7, 1}}},
      {{{5, 5}, {5, 4}, {5, 3}}, {ArrowCell{0, 1}, ArrowCell{2, 0}, ArrowCell{6, 1}}},
      {{{5, 5}, {5, 6}, {6, 6}}, {ArrowCell{1, 0}, ArrowCell{4, 1}, ArrowCell{6, 0}}},
      {{{5, 5}, {6, 5}, {6, 4}}, {ArrowCell{0, 0}, ArrowCell{5, 1}, ArrowCell{6, 1}}},
      {{{5, 5}, {5, 4}, {6, 4}}, {ArrowCell{0, 1}, ArrowCell{4, 0}, ArrowCell{6, 0}}},
      {{{5, 5}, {4, 5}, {4, 6}}, {ArrowCell{1, 1}, ArrowCell{4, 0}, ArrowCell{7, 0}}},
      {{{5, 5}, {5, 6}, {4, 6}}, {ArrowCell{1, 0}, ArrowCell{5, 1}, ArrowCell{7, 1}}},
      {{{5, 5}, {4, 5}, {4, 4}}, {ArrowCell{1, 1}, ArrowCell{4, 1}, ArrowCell{6, 1}}},
      {{{5, 5}, {7, 5}}, {std::nullopt, std::nullopt}},
  };
  for (const Case& c : cases) EXPECT_EQ(arrow_cells(c.path), c.cells) << c.path.size() << " tiles";
}

// Stepping on to a tile already in the path cuts the path back to it. Walking on would take four
// and then five steps, still within the movement of 5, so the limit is not what shortens it.
TEST_F(ArrowTest, GoingAwayAndBackShortensThePath) {
  LevelCursor& cursor = select(5);
  for (auto [dx, dy] : {std::pair{1, 0}, {1, 0}, {0, 1}}) {
    frame(100);
    cursor.move(dx, dy);
  }
  frame(100);
  cursor.move(0, -1);
  EXPECT_EQ(cursor.path(), (Path{{7, 5}, {6, 5}, {5, 5}}));
  frame(100);
  cursor.move(-1, 0);
  EXPECT_EQ(cursor.path(), (Path{{6, 5}, {5, 5}}));
}

// The path includes the unit's own tile, so its size is one more than its steps. Up, right, right
// takes 3; the step down would make 4, so the detour gives way to the straight line of two steps.
TEST_F(ArrowTest, ADetourDearerThanTheMovementBecomesAShortestPath) {
  LevelCursor& cursor = select(3);
  for (auto [dx, dy] : {std::pair{0, -1}, {1, 0}, {1, 0}}) {
    frame(100);
    cursor.move(dx, dy);
  }
  EXPECT_EQ(cursor.path().size(), 4u) << "three steps fit the movement";
  frame(100);
  cursor.move(0, 1);
  EXPECT_EQ(cursor.path().size(), 3u) << "a fourth does not: recomputed to (7, 5)";
  EXPECT_EQ(cursor.path().front(), (Point{7, 5}));
  EXPECT_EQ(cursor.path().back(), (Point{5, 5}));
}

TEST_F(ArrowTest, LeavingTheRangeKeepsThePathInsideAndDropsTheGhost) {
  LevelCursor& cursor = select(1);
  cursor.move(1, 0);
  frame(100);
  cursor.move(1, 0);
  EXPECT_EQ(cursor.position, (Point{7, 5}));
  EXPECT_EQ(cursor.last_valid_position(), (Point{6, 5}));
  EXPECT_EQ(cursor.path(), (Path{{6, 5}, {5, 5}}));
  EXPECT_EQ(cursor.ghost_facing(), std::nullopt);
  frame(100);
  cursor.move(-1, 0);
  // The facing comes from the path's last step, (5, 5) to (6, 5), and not from the cursor's own
  // move, which was to the left.
  EXPECT_EQ(cursor.ghost_facing(), (Point{1, 0}));

  cursor.remove_arrows();
  EXPECT_TRUE(cursor.arrows().empty());
  EXPECT_EQ(cursor.path(), (Path{{6, 5}, {5, 5}})) << "the path outlives the arrows";
  // remove_arrows clears only the pieces; place_arrows starts a new path, so the old one has to be
  // read before this call.
  cursor.place_arrows();
  EXPECT_TRUE(cursor.path().empty());
}

// The walk crosses the extra tiles and returns to the plain tile (6, 6). Extending would take four
// steps, within the movement of 5, so the change of highlight is what forces a new path. Its
// middle tile is left unchecked because (6, 5) and (5, 6) are equally short ways.
TEST_F(ArrowTest, APlainMoveTileAfterExtraMoveTilesRecomputes) {
  LevelCursor& cursor = select(5);
  highlight->remove_highlights();
  highlight->display_moves({{5, 5}, {6, 5}, {5, 6}, {6, 6}});
  highlight->display_xcom_moves({{7, 5}, {7, 6}});
  for (auto [dx, dy] : {std::pair{1, 0}, {1, 0}, {0, 1}}) {
    frame(100);
    cursor.move(dx, dy);
  }
  EXPECT_EQ(cursor.path().size(), 4u);
  frame(100);
  cursor.move(-1, 0);
  EXPECT_EQ(cursor.path().size(), 3u) << "not extended to five tiles";
  EXPECT_EQ(cursor.path().front(), (Point{6, 6}));
}

TEST_F(ArrowTest, PiecesArePlainWithoutTheTranslucentConstantAndGlowWithIt) {
  LevelCursor& cursor = select(5);
  cursor.move(1, 0);
  ASSERT_EQ(cursor.arrows().size(), 2u);
  Surface plain = engine::create_surface({240, 160}, true);
  // The layer's corner is one tile in from the map's left edge, so the unit's tile at x 80 lands
  // at 64; the added 8 samples its middle.
  cursor.draw_arrows(plain, {16, 0});
  const engine::Color start = plain.get_at(4 * 16 + 8, 5 * 16 + 8);
  const engine::Color piece = cursor.arrows().front().image().get_at(8, 8);
  EXPECT_NEAR(start.g, piece.g, 1) << "at the tile less the layer's corner";
  EXPECT_NEAR(start.b, piece.b, 1);
  EXPECT_GT(start.a, 0);

  // The same pieces are drawn again without being placed anew, so the constant has to take effect
  // at drawing time.
  db().constants.get("translucent_unit_sprite")->set_value(true);
  Surface glowing = engine::create_surface({240, 160}, true);
  cursor.draw_arrows(glowing, {16, 0});
  EXPECT_GT(glowing.get_at(4 * 16 + 8, 5 * 16 + 8).r, start.r) << "a red glow";
}

// The unit's real map sprite: a "Lord" sheet whose standing frames are grey
// and whose walking rows (down, left, right, up) are each one colour.
class GhostTest : public ArrowTest {
 protected:
  static constexpr engine::Color WALKING[4] = {{200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 200, 255}, {200, 200, 0, 255}};

  void SetUp() override {
    ArrowTest::SetUp();
    install_map_unit_sprites();
    // The registry is shared between tests, so it is emptied before and after each one to keep
    // sprites made from another sheet out.
    map_sprite_registry().clear();
    Surface standing = engine::create_surface({192, 144}, false);
    engine::fill(standing, {128, 128, 128, 255});
    Surface moving = engine::create_surface({192, 160}, false);
    for (int row = 0; row < 4; ++row) engine::fill(moving, WALKING[row], engine::Rect{0, row * 40, 192, 40});
    MapSpritePrefab lord;
    lord.nid = "Lord";
    lord.standing_image.set(standing);
    lord.moving_image.set(moving);
    resources().map_sprites.append(std::move(lord));
  }
  void TearDown() override {
    map_sprite_registry().clear();
    ArrowTest::TearDown();
  }
  // The pixel of the arrows layer over black (its top-left at map pixel
  // (16, 0)) within 2 of the colour on every channel.
  static ::testing::AssertionResult looks(const Surface& surf, Point at, engine::Color expected) {
    const engine::Color c = surf.get_at(at.x, at.y);
    if (std::abs(c.r - expected.r) <= 2 && std::abs(c.g - expected.g) <= 2 && std::abs(c.b - expected.b) <= 2)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ") at ("
                                         << at.x << ", " << at.y << ")";
  }
  Surface drawn(LevelCursor& cursor) {
    Surface surf = engine::create_surface({240, 160}, true);
    // Opaque black turns translucency into plain numbers: a colour of 200 drawn at half strength
    // reads as 100.
    engine::fill(surf, {0, 0, 0, 255});
    cursor.draw_arrows(surf, {16, 0});
    return surf;
  }
};

TEST_F(GhostTest, TheGhostIsTheHalfTranslucentWalkingFrameFacingTheLastStepOverTheCursor) {
  db().constants.get("translucent_unit_sprite")->set_value(true);
  LevelCursor& cursor = select(3);
  cursor.move(1, 0);
  frame(100);
  cursor.move(1, 0);
  // A 48 x 40 frame over the cursor's tile (7, 5): left 7 x 16 - 16 - 16, top 5 x 16 - 24.
  const engine::Color black{0, 0, 0, 255};
  // The frame covers x 80 to 127 and starts at y 56, so two probes sit on its edges and two lie
  // one pixel outside. The inner probes stay above y 80, where the arrows' row of tiles begins.
  Surface surf = drawn(cursor);
  EXPECT_TRUE(looks(surf, {80, 56}, {0, 0, 100, 255})) << "the right row at half strength";
  EXPECT_TRUE(looks(surf, {127, 66}, {0, 0, 100, 255}));
  EXPECT_TRUE(looks(surf, {79, 56}, black));
  EXPECT_TRUE(looks(surf, {80, 55}, black));

  frame(100);
  cursor.move(0, -1);
  EXPECT_TRUE(looks(drawn(cursor), {80, 40}, {100, 100, 0, 255})) << "facing up, one tile higher";

  frame(100);
  cursor.move(1, 0);  // beyond the movement of 3: the path stays, the cursor leaves its end
  EXPECT_EQ(cursor.position, (Point{8, 4}));
  EXPECT_TRUE(looks(drawn(cursor), {96, 40}, black)) << "no ghost";

  frame(100);
  cursor.move(-1, 0);
  // The cursor is back on the path's end, where a ghost would show, so only the constant can be
  // what removes it.
  db().constants.get("translucent_unit_sprite")->set_value(false);
  EXPECT_TRUE(looks(drawn(cursor), {80, 40}, black)) << "no ghost without the constant";
}

}  // namespace
}  // namespace qv::test
