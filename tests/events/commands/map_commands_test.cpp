// The Prologue's ground changed by events: its 20x14 map "chapter_1"
// swapped for the 15x10 "keep_interior" and back, the background tilemap,
// and the board narrowed and widened.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/actions/action_log.h"
#include "engine/actions/action_runner.h"
#include "engine/board/game_board.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/objects/level_object.h"
#include "engine/objects/tilemap_object.h"
#include "events/commands/unit_command_fixture.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

using Places = std::map<std::string, Point>;

// Where the map cursor was last put.
class PlacedCursor final : public MapCursor {
 public:
  void set_pos(Point pos) override { placed = pos; }
  void autocursor() override {}
  void hide() override {}
  void set_turnwheel_sprite() override {}
  std::optional<Point> get_position() const override { return placed; }
  // Empty until set_pos() is called, so a cursor that was never placed differs from one placed at
  // (0, 0).
  std::optional<Point> placed;
};

class MapCommandsTest : public test::UnitCommandTest {
 protected:
  // Units without a position are left out, so being absent from the result means being off the
  // map, and two snapshots can be compared with ==.
  Places units_on_map() {
    Places places;
    for (const auto& u : g.get_all_units())
      if (u->position) places[u->nid] = *u->position;
    return places;
  }
  Places regions_on_level() {
    Places places;
    for (const auto& r : g.level()->regions)
      if (r->position) places[r->nid] = *r->position;
    return places;
  }
  std::string map_nid() { return g.tilemap()->nid; }
  void TearDown() override {
    if (shown_cursor) g.cursor = shown_cursor;
    UnitCommandTest::TearDown();
  }
  PlacedCursor cursor;
  MapCursor* shown_cursor = nullptr;
};

TEST_F(MapCommandsTest, AnInteriorTakesEverythingOffAndReloadPutsItBack) {
  // Removed before the snapshots are taken, so the region isn't expected back after the reload.
  run("remove_region;Ford");  // something the turnwheel could rewind
  const Places units = units_on_map(), regions = regions_on_level();
  // With empty snapshots the later "all gone" and "all back" comparisons would hold without
  // proving anything.
  ASSERT_FALSE(units.empty());
  ASSERT_FALSE(regions.empty());
  // Starts away from the corner, so finding (0, 0) afterwards proves that the tilemap change moved
  // the cursor.
  cursor.set_pos({5, 5});
  shown_cursor = std::exchange(g.cursor, &cursor);

  run("change_tilemap;keep_interior");
  EXPECT_EQ(map_nid(), "keep_interior");
  EXPECT_TRUE(units_on_map().empty());
  EXPECT_TRUE(regions_on_level().empty());
  EXPECT_EQ(g.board->width(), 15);
  // Bounds include their last tile: a 15x10 map runs from (0, 0) to (14, 9).
  EXPECT_EQ(g.board->bounds(), (Bounds{0, 0, 14, 9}));
  EXPECT_EQ(cursor.placed, (Point{0, 0}));
  // The remembered tables, unit (region) nid -> (x, y).
  const Value prev_pos = g.level_vars.get("_prev_pos_chapter_1");
  ASSERT_TRUE(prev_pos.is_dict());
  EXPECT_EQ(prev_pos.size(), units.size());
  EXPECT_EQ(prev_pos.get(Value("Vesk")), Value::tuple({Value(17), Value(1)}));
  EXPECT_EQ(g.level_vars.get("_prev_region_chapter_1").size(), regions.size());
  // The regions stay known to the game.
  EXPECT_NE(g.get_region("Throne"), nullptr);
  // Nothing before the change can be undone.
  EXPECT_TRUE(g.action_log().at_far_past());

  // The fields are the new map, an offset (empty here, so no shift), the map whose remembered
  // places to use, and the reload flag.
  run("change_tilemap;chapter_1;;chapter_1;reload");
  EXPECT_EQ(map_nid(), "chapter_1");
  EXPECT_EQ(units_on_map(), units);
  EXPECT_EQ(regions_on_level(), regions);
  // The board keeps its own record of who stands where, so it is checked apart from the units'
  // positions.
  EXPECT_EQ(g.board->get_unit(Point{17, 1}), unit("Vesk").get());
  EXPECT_TRUE(g.action_log().at_far_past());
}

TEST_F(MapCommandsTest, UnitsComeBackShiftedAndStayOffWhereTheMapEnds) {
  const Places units = units_on_map();
  run("change_tilemap;keep_interior");
  // 17 + 3 is past the map's right edge: Vesk stays off.
  run("change_tilemap;chapter_1;3,0;chapter_1;reload");
  const Places back = units_on_map();
  // The map is 20 tiles wide, so the last column is 19: a unit from x = 16 lands on 19 and
  // returns, while one from x = 17 would land on 20 and stays off.
  for (const auto& [nid, tile] : units) {
    SCOPED_TRACE(nid);
    if (tile.x + 3 < 20)
      EXPECT_EQ(back.at(nid), (Point{tile.x + 3, tile.y}));
    else
      EXPECT_FALSE(back.contains(nid));
  }
  EXPECT_FALSE(unit("Vesk")->position);
  // A region is shifted without the edge test that units get: the Throne keeps a position in
  // column 20, one past the last.
  EXPECT_EQ(g.get_region("Throne")->position, (Point{20, 1}));
}

TEST_F(MapCommandsTest, ReloadWithoutASourceKeepsTheUnitsWhereTheNewMapHasTheirTiles) {
  const Places units = units_on_map();
  // Offset and source are both left empty, so the units' places are taken over from the map being
  // left, as the loop checks.
  run("change_tilemap;keep_interior;;;reload");
  const Places kept = units_on_map();
  for (const auto& [nid, tile] : units) {
    SCOPED_TRACE(nid);
    if (tile.x < 15 && tile.y < 10)
      EXPECT_EQ(kept.at(nid), tile);
    else
      EXPECT_FALSE(kept.contains(nid));
  }
  // Fixed examples for both branches of the loop: (10, 5) lies inside 15x10, while Alden's row 12
  // is beyond the last row, 9.
  EXPECT_EQ(kept.at("101"), (Point{10, 5}));
  EXPECT_FALSE(kept.contains("Alden"));  // (2, 12)
}

TEST_F(MapCommandsTest, AnUnknownTilemapChangesNothing) {
  const Places units = units_on_map();
  test::LogCapture log;
  run("change_tilemap;nowhere");
  EXPECT_TRUE(log.contains("change_tilemap: Couldn't find tilemap nowhere"));
  EXPECT_EQ(map_nid(), "chapter_1");
  EXPECT_EQ(units_on_map(), units);
  // The table of remembered places must not be written when the lookup fails, or a later reload
  // could draw on a change that never happened.
  EXPECT_FALSE(g.level_vars.contains("_prev_pos_chapter_1"));
}

TEST_F(MapCommandsTest, TheBackgroundTilemapIsSetRemovedAndPutBack) {
  ASSERT_EQ(g.bg_tilemap(), nullptr);
  run("change_bg_tilemap;market_town");
  ASSERT_NE(g.bg_tilemap(), nullptr);
  EXPECT_EQ(g.bg_tilemap()->nid, "market_town");

  // Without a nid the command removes the background. It is recorded as an action, so reversing
  // the last one brings the former tilemap back.
  run("change_bg_tilemap");
  EXPECT_EQ(g.bg_tilemap(), nullptr);
  action::reverse(g.action_log().actions.back());
  ASSERT_NE(g.bg_tilemap(), nullptr);
  EXPECT_EQ(g.bg_tilemap()->nid, "market_town");

  test::LogCapture log;
  // Counted after the earlier commands, to show that a failed lookup adds no action to the log.
  const auto actions = g.action_log().actions.size();
  run("change_bg_tilemap;nowhere");
  EXPECT_TRUE(log.contains("change_bg_tilemap: Couldn't find tilemap nowhere"));
  EXPECT_EQ(g.bg_tilemap()->nid, "market_town");
  EXPECT_EQ(g.action_log().actions.size(), actions);
}

TEST_F(MapCommandsTest, BoundsNarrowOnlyToAProperRectangle) {
  const Bounds whole{0, 0, 19, 13};
  ASSERT_EQ(g.board->bounds(), whole);
  struct Case {
    const char* line;
    const char* refusal;
  };
  // The arguments run MinX, MinY, MaxX, MaxY. Equal edges are refused as well as reversed ones,
  // and a refusal leaves the former bounds in force.
  const Case refused[] = {
      {"set_game_board_bounds;2;2;2;5",
       "set_game_board_bounds: MaxX must be strictly greater than MinX, (MinX: 2, MaxX: 2)"},
      {"set_game_board_bounds;2;5;6;4",
       "set_game_board_bounds: MaxY must be strictly greater than MinY, (MinY: 5, MaxY: 4)"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.line);
    test::LogCapture log;
    run(c.line);
    EXPECT_TRUE(log.contains(c.refusal));
    EXPECT_EQ(g.board->bounds(), whole);
  }

  run("set_game_board_bounds;2;2;3;5");
  const Bounds narrow{2, 2, 3, 5};
  EXPECT_EQ(g.board->bounds(), narrow);
  // The upper edges belong to the area: column 3 is still inside and column 4 is the first one
  // out.
  EXPECT_TRUE(g.board->check_bounds({3, 5}));
  EXPECT_FALSE(g.board->check_bounds({4, 5}));

  run("remove_game_board_bounds");
  EXPECT_EQ(g.board->bounds(), whole);
  // Undoing the removal must bring back the narrowed rectangle, not the whole map, so the action
  // has to remember the bounds it replaced.
  action::reverse(g.action_log().actions.back());
  EXPECT_EQ(g.board->bounds(), narrow);
}

TEST_F(MapCommandsTest, BoundsNeedABoard) {
  g.board.reset();
  test::LogCapture log;
  run("set_game_board_bounds;2;2;3;5");
  run("remove_game_board_bounds");
  EXPECT_TRUE(log.contains("set_game_board_bounds: No game board available"));
  EXPECT_TRUE(log.contains("remove_game_board_bounds: No game board available"));
  // Both messages appear but only one line is a warning, so the two commands report the absent
  // board at different levels.
  EXPECT_EQ(log.count(LogLevel::Warning), 1u);
}

}  // namespace
}  // namespace qv
