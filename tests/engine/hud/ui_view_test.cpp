// The in-map HUD: the unit box's slides, the corners of the boxes by the
// cursor's quarter, the initiative bar, boxes outside the map screens, the
// indicator cursor, and what the terrain and objective boxes do with bad
// data. The HUD's images are solid colours so a frame tells where each box
// went: unit box red, terrain box green, objective frame blue.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

#include "engine/core/settings.h"
#include "engine/graphics/text/text_evaluator.h"
#include "engine/hud/kestrane_ui_view.h"
#include "engine/map/level_cursor.h"
#include "engine/map/map_overlay_fixture.h"
#include "engine/rules/initiative_tracker.h"
#include "harness/log_capture.h"

namespace qv::test {
namespace {

using hud::KestraneUIView;
using hud::TileTransition;

// The backdrop has to fail every colour test of the finders below. At 128 it is no strong red,
// green or blue, and it lies above the limit of 120 for the dark bar.
constexpr engine::Color GREY{128, 128, 128, 255};

// Where a box was drawn: its left edge (from its right edge and width, so a
// box pushed off the left edge still tells), its top, and whether any of it
// shows.
struct Placed {
  bool shown = false;
  // Can be negative. It is right only while the box's right edge is on the screen; for a box cut
  // off at the right, read left instead.
  int x = 0;
  int y = 0;
  int left = 0;  // the leftmost pixel shown
};

class UIViewTest : public MapOverlayTest {
 protected:
  void SetUp() override {
    MapOverlayTest::SetUp();
    add_images();
    qv::settings().set(setting::show_objective, 1);
    qv::settings().set(setting::show_terrain, 1);
  }
  void TearDown() override {
    reset_settings();
    g.ui_view = nullptr;
    MapOverlayTest::TearDown();
  }

  // A 20 x 12 plains level with the game's cursor and the HUD, the top
  // state "free".
  KestraneUIView& open_level(std::vector<Region> regions = {}, const std::string& objective = "Rout the enemy") {
    open(std::vector<std::string>(12, std::string(20, '.')), std::move(regions));
    g.level()->objective.simple = objective;
    auto made_cursor = std::make_unique<LevelCursor>(g);
    cursor = made_cursor.get();
    g.cursor = keep(std::move(made_cursor));
    cursor->show();
    auto made = std::make_unique<KestraneUIView>(g);
    view = made.get();
    g.ui_view = keep(std::move(made));
    g.load_states({"free"});
    return *view;
  }

  // One frame of 16 ms; the picture drawn.
  Surface draw_frame() {
    // Time moves on by one step per call, so the tests count calls to know how far a slide has
    // gone: ten calls are 160 ms.
    frame(16);
    Surface surf = engine::create_surface({240, 160});
    engine::fill(surf, GREY);
    view->draw(surf);
    return surf;
  }

  static Placed find(const Surface& surf, const std::function<bool(engine::Color)>& match, int width) {
    Placed placed;
    int right = -1;
    int left = 1000;
    int top = 1000;
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 240; ++x)
        if (match(surf.get_at(x, y))) {
          right = std::max(right, x);
          left = std::min(left, x);
          top = std::min(top, y);
        }
    if (right < 0) return placed;
    // right is the last matching column, hence the + 1, and width is the full width of the box,
    // not the part that shows. A 122 wide box pushed 20 pixels off the left edge ends at column
    // 101, and 101 + 1 - 122 gives -20.
    return {true, right + 1 - width, top, left};
  }
  static Placed unit_box(const Surface& surf) {
    return find(surf, [](engine::Color c) { return c.r == 255 && c.g == 0 && c.b == 0; }, 122);
  }
  static Placed tile_box(const Surface& surf) {
    return find(surf, [](engine::Color c) { return c.g > 200 && c.r < 60 && c.b < 60; }, 48);
  }
  static Placed objective_box(const Surface& surf, int width) {
    return find(surf, [](engine::Color c) { return c.b > 200 && c.r < 60 && c.g < 60; }, width);
  }
  static Placed band(const Surface& surf) {
    return find(surf, [](engine::Color c) { return c.r == c.g && c.g == c.b && c.r < 120 && c.r > 10; }, 240);
  }

  static std::size_t lines_with(const LogCapture& log, const std::string& text) {
    std::size_t n = 0;
    for (const auto& line : log.lines()) n += line.message.find(text) != std::string::npos;
    return n;
  }

  std::shared_ptr<UnitObject> unit_at(const std::string& nid, Point pos) { return add_unit(nid, "player", pos); }

  // Both point into objects handed to keep() and are replaced by each open_level() call, so a copy
  // from an earlier level must not be used afterwards.
  LevelCursor* cursor = nullptr;
  KestraneUIView* view = nullptr;

 private:
  void add_images() {
    const std::filesystem::path dir = scratch_.path() / "hud";
    std::filesystem::create_directories(dir);
    // The sizes matter as much as the colours: the finders assume widths of 122 and 48, and the
    // tests' expected positions use the heights.
    save(dir, "unit_info_bg", solid({122, 48}, {255, 0, 0, 255}));
    save(dir, "tile_info_quick_opaque", solid({48, 32}, {0, 255, 0, 255}));
    save(dir, "tile_info_destructible_opaque", solid({48, 40}, {0, 255, 0, 255}));
    save(dir, "menu_bg_base", solid({24, 24}, {0, 0, 255, 255}));
    // Left blank so that the gem and the shimmer add no pixel that a finder would take for a box.
    for (const char* clear : {"combat_gem_blue", "menu_shimmer1", "menu_shimmer2"})
      save(dir, clear, engine::create_surface({4, 4}, true));
    sprites().load_sprites(dir);
    sprites().load_images();
  }
  ScratchDir scratch_;
};

// One box goes through all its changes, followed by unit_info_offset, the pixels it is pushed to
// the left. The offset grows by 20 a frame with no unit under the cursor and shrinks by 20 a frame
// once a unit is back.
TEST_F(UIViewTest, TheUnitBoxShowsAtOnceSwapsInPlaceSlidesOutAndBackIn) {
  open_level();
  unit_at("A", {1, 1});
  unit_at("B", {2, 1});
  cursor->set_pos({1, 1});
  Placed box = unit_box(draw_frame());
  ASSERT_TRUE(box.shown) << "the first box of a level shows at once";
  EXPECT_EQ(box.x, 0);
  EXPECT_EQ(box.y, 160 - 48) << "cursor in the top-left quarter: bottom-left";

  // The position cannot show the swap, since both boxes lie at x 0, so the old picture is kept to
  // compare with the new one.
  const Surface first = view->unit_info_disp;
  cursor->set_pos({2, 1});
  box = unit_box(draw_frame());
  EXPECT_FALSE(view->unit_info_disp.same_as(first)) << "a new box for the new unit";
  EXPECT_EQ(box.x, 0) << "unit to unit replaces the box at once";

  cursor->set_pos({3, 1});
  for (int k = 1; k <= 10; ++k) {
    box = unit_box(draw_frame());
    EXPECT_EQ(view->unit_info_offset, 20 * k);
    // At frame 6 the offset is 120 and two columns still show; at frame 7 it is 140, past the
    // width of 122, and no red pixel is left to find.
    if (20 * k < 122) {
      EXPECT_EQ(box.x, -20 * k) << "frame " << k;
    } else {
      EXPECT_FALSE(box.shown) << "pushed past its width, frame " << k;
    }
  }
  EXPECT_FALSE(view->unit_info_disp) << "dropped at 200";
  EXPECT_FALSE(box.shown);

  // After a drop the next box starts fully hidden, at its own width.
  cursor->set_pos({1, 1});
  // The frame that builds the box again leaves it wholly off the screen; the next one takes off
  // 20, from 122 to 102.
  draw_frame();
  EXPECT_EQ(view->unit_info_offset, 122);
  box = unit_box(draw_frame());
  EXPECT_EQ(box.x, -102);

  // Three frames out, then back on a unit: first drawn at -60, then in.
  for (int k = 0; k < 10; ++k) draw_frame();
  // The box is fully in by now: an offset of 102 needs six more frames, and ten were drawn. Three
  // frames out then make it 60, and the frame that finds a unit again does not move it yet.
  cursor->set_pos({3, 1});
  for (int k = 0; k < 3; ++k) draw_frame();
  cursor->set_pos({2, 1});
  EXPECT_EQ(unit_box(draw_frame()).x, -60);
  EXPECT_EQ(unit_box(draw_frame()).x, -40);
}

TEST_F(UIViewTest, EachQuarterPutsTheBoxesInTheirCorners) {
  struct Case {
    Point cursor;
    Point unit_box;  // x, y of the unit box
    bool terrain_left;
    bool objective_top;
  };
  // The unit box goes to the bottom only for the top-left quarter, the terrain box takes the side
  // away from the cursor, and the objective box leaves the top only when the cursor is in the
  // top-right quarter.
  const std::vector<Case> cases{
      {{2, 2}, {0, 112}, false, true},    // top-left
      {{10, 2}, {0, 0}, true, false},     // top-right
      {{2, 7}, {0, 0}, false, true},      // bottom-left
      {{10, 7}, {0, 0}, true, true},      // bottom-right
      {{7, 2}, {0, 0}, true, false},      // column 7 counts as the right half
  };
  open_level();
  for (const Case& c : cases) {
    // The first round puts a unit on each spot; later rounds find them there and add no second
    // one.
    for (const Point& spot : {Point{2, 2}, Point{10, 2}, Point{2, 7}, Point{10, 7}, Point{7, 2}})
      if (!g.board->get_unit(spot)) unit_at("U" + std::to_string(spot.x) + "_" + std::to_string(spot.y), spot);
    cursor->set_pos(c.cursor);
    Surface surf;
    for (int k = 0; k < 20; ++k) surf = draw_frame();  // past every slide
    SCOPED_TRACE(testing::Message() << "cursor " << c.cursor.x << "," << c.cursor.y);
    const Placed unit = unit_box(surf);
    EXPECT_EQ(unit.x, c.unit_box.x);
    EXPECT_EQ(unit.y, c.unit_box.y);
    const Placed tile = tile_box(surf);
    ASSERT_TRUE(tile.shown);
    EXPECT_EQ(tile.x, c.terrain_left ? 5 : 240 - 48 - 5);
    EXPECT_EQ(tile.y, 160 - 32 - 3);
    const int width = view->obj_info_disp.get_width();
    const Placed objective = objective_box(surf, width);
    ASSERT_TRUE(objective.shown);
    EXPECT_EQ(objective.x, 240 - 4 - width);
    EXPECT_EQ(objective.y, c.objective_top ? 1 + 3 : 160 - 4 - view->obj_info_disp.get_height() + 3)
        << "the frame sits 3 pixels below the gem";
  }
}

TEST_F(UIViewTest, TheTerrainBoxChangesCornerIn66MsOutAnd66MsIn) {
  open_level();
  cursor->set_pos({2, 2});
  for (int k = 0; k < 3; ++k) draw_frame();
  EXPECT_EQ(view->current_tile_pos, (Point{2, 2}));
  cursor->set_pos({10, 2});
  Surface surf = draw_frame();  // the switch: 0 ms
  EXPECT_EQ(view->tile_transition_state, TileTransition::Out);
  // left is read while the box moves right, because its right edge leaves the screen and x would
  // come out wrong.
  EXPECT_EQ(tile_box(surf).left, 187);
  surf = draw_frame();  // 16 ms
  // Integer arithmetic: 48 * 16 / 66 is 11, so the box starts at column 198.
  EXPECT_EQ(tile_box(surf).left, 187 + 48 * 16 / 66) << "the old box leaves toward the right edge";
  EXPECT_EQ(view->current_tile_pos, (Point{2, 2})) << "and shows the old tile";
  // Time passes here without a picture: 16 + 34 and the 16 of the next draw_frame() make 66 ms.
  frame(34);
  surf = draw_frame();  // 66 ms
  EXPECT_EQ(view->tile_transition_state, TileTransition::In);
  EXPECT_EQ(view->current_tile_pos, (Point{10, 2}));
  EXPECT_EQ(tile_box(surf).x, 5 - 48) << "the new box starts hidden at the left";
  surf = draw_frame();  // 82 ms
  // 48 * (1 - 16 / 66) is about 36.4, cut to 36, so the box stands at -31. Its right edge shows,
  // so x can be used.
  EXPECT_EQ(tile_box(surf).x, 5 - static_cast<int>(48 * (1 - 16.0 / 66)));
  frame(34);
  surf = draw_frame();  // 132 ms
  EXPECT_EQ(view->tile_transition_state, TileTransition::Normal);
  EXPECT_EQ(tile_box(surf).x, 5);
}

TEST_F(UIViewTest, WithTheInitiativeBarNoUnitOrObjectiveBoxAndTheBarAvoidsTheCursor) {
  db().constants.get("initiative")->set_value(true);
  open_level();
  unit_at("A", {2, 2});
  unit_at("B", {2, 8});
  ASSERT_TRUE(g.initiative);
  g.initiative->draw_me = true;
  cursor->set_pos({2, 2});
  Surface surf;
  for (int k = 0; k < 12; ++k) surf = draw_frame();
  EXPECT_FALSE(unit_box(surf).shown);
  // The width of 16 has no effect here, because only shown is read.
  EXPECT_FALSE(objective_box(surf, 16).shown);
  EXPECT_EQ(band(surf).y, 160 - 40) << "cursor in the top half: the bar at the bottom";
  EXPECT_EQ(tile_box(surf).y, 0) << "and the terrain box at the top";

  cursor->set_pos({2, 8});
  // One frame is enough: the bar and the terrain box change ends at once, without the timed slide
  // between corners.
  surf = draw_frame();
  EXPECT_EQ(band(surf).y, 0);
  EXPECT_EQ(tile_box(surf).y, 160 - 32 - 3);

  g.initiative->draw_me = false;
  surf = draw_frame();
  EXPECT_FALSE(view->initiative_info_disp) << "dropped once the tracker stops drawing";
  EXPECT_TRUE(unit_box(surf).shown);
}

TEST_F(UIViewTest, OutsideTheMapScreensOnlyTheObjectiveSlidesOffAndTheBarStays) {
  db().constants.get("initiative")->set_value(true);
  open_level();
  unit_at("A", {2, 8});
  cursor->set_pos({2, 8});
  for (int k = 0; k < 12; ++k) draw_frame();
  // The objective box is kept out while the bar is drawn, so the tracker is switched off long
  // enough for the box to slide in, then on again to bring back the bar.
  g.initiative->draw_me = false;
  for (int k = 0; k < 12; ++k) draw_frame();  // the objective box fully in
  ASSERT_TRUE(view->obj_info_disp);
  g.initiative->draw_me = true;
  draw_frame();
  ASSERT_TRUE(view->initiative_info_disp);

  g.load_states({"combat_targeting"});
  // The objective's offset grows by 10 a frame from 0. At the tenth frame the picture is dropped,
  // so the offset is compared for the first nine only.
  for (int k = 1; k <= 10; ++k) {
    const Surface surf = draw_frame();
    EXPECT_FALSE(unit_box(surf).shown);
    EXPECT_FALSE(tile_box(surf).shown);
    if (k < 10) {
      EXPECT_EQ(view->obj_info_offset, 10 * k);
    }
    EXPECT_TRUE(band(surf).shown) << "the bar stays, frozen";
  }
  EXPECT_FALSE(view->obj_info_disp) << "dropped at 100";
}

TEST_F(UIViewTest, AnEmptyObjectiveIsBuiltButNotDrawn) {
  open_level({}, "");
  const Surface surf = draw_frame();
  EXPECT_TRUE(view->obj_info_disp);
  EXPECT_FALSE(objective_box(surf, view->obj_info_disp.get_width()).shown);
}

TEST_F(UIViewTest, TheIndicatorMarksALinkedUnitInsideTheView) {
  struct Case {
    Point linked;
    bool drawn;
  };
  int n = 0;
  // The view is 240 pixels wide, 15 tiles of 16. Column 16 starts at pixel 256 and so lies outside
  // it; the first two cases touch the left and the top edge.
  for (const Case& c : {Case{{0, 3}, true}, Case{{4, 0}, true}, Case{{16, 3}, false}}) {
    SCOPED_TRACE(testing::Message() << "linked unit at " << c.linked.x << "," << c.linked.y);
    const std::string nid = "L" + std::to_string(n++);
    open_level({region("ind" + nid, RegionType::INDICATOR, {5, 5}, {1, 1}, nid)});
    add_unit(nid, "enemy", c.linked);
    cursor->set_pos({5, 5});
    const Surface surf = draw_frame();
    // The cursor sheet's red row: blue 200, green 40.
    bool found = false;
    Point at{};
    for (int y = 0; y < 160 && !found; ++y)
      for (int x = 0; x < 240 && !found; ++x) {
        const engine::Color px = surf.get_at(x, y);
        if (px.b == 200 && px.g == 40) {
          found = true;
          at = {x, y};
        }
      }
    EXPECT_EQ(found, c.drawn);
    if (c.drawn) {
      // The mark starts half a tile up and left of the unit. For (4, 0) that is 4 * 16 - 8 = 56
      // across, while the -8 down is cut to 0.
      EXPECT_EQ(at.x, std::max(0, c.linked.x * 16 - 8));
      EXPECT_EQ(at.y, std::max(0, c.linked.y * 16 - 8));
    }
    g.ui_view = nullptr;
    g.cursor = nullptr;
  }
}

TEST_F(UIViewTest, BadTerrainDataLogsAndShowsNeutralBoxes) {
  open_level();
  // A terrain whose status skill the database lacks.
  Terrain* plains = db().terrain.get("Plains");
  ASSERT_NE(plains, nullptr);
  plains->status = "NoSuchStatus";
  {
    LogCapture log;
    EXPECT_TRUE(view->create_tile_info({1, 1}));
    EXPECT_TRUE(log.contains("Could not find status NoSuchStatus for terrain Plains"));
  }
  // A terrain nid the database lacks: no box, one warning per nid.
  g.tilemap()->layers.front()->terrain[{1, 1}] = "Lava";
  LogCapture log;
  cursor->set_pos({1, 1});
  // Five frames on the same bad tile, so a warning given per frame would be counted five times.
  for (int k = 0; k < 5; ++k) EXPECT_FALSE(tile_box(draw_frame()).shown);
  EXPECT_EQ(lines_with(log, "Lava"), 1u);
}

// The boxes are kept while what they show stays the same, and rebuilt as
// soon as it changes: the evaluated objective text; the tile, its terrain
// or its destructible unit's HP. A bad terrain status is reported when its
// box is built, not on every frame.
TEST_F(UIViewTest, BoxesAreRebuiltOnlyWhenWhatTheyShowChanges) {
  open_level({}, "Rout the enemy");
  // The bad status serves as a counter: building the tile's box logs one line, so the number of
  // lines tells how often it was built.
  db().terrain.get("Plains")->status = "NoSuchStatus";
  LogCapture log;
  cursor->set_pos({1, 1});
  draw_frame();
  const Surface objective = view->obj_info_disp;
  const Surface tile = view->tile_info_disp;
  ASSERT_TRUE(objective);
  ASSERT_TRUE(tile);
  for (int k = 0; k < 5; ++k) draw_frame();
  EXPECT_TRUE(view->obj_info_disp.same_as(objective));
  EXPECT_TRUE(view->tile_info_disp.same_as(tile));
  EXPECT_EQ(lines_with(log, "Could not find status NoSuchStatus"), 1u);

  g.level()->objective.simple = "Rout the enemy and hold the fort";
  draw_frame();
  EXPECT_FALSE(view->obj_info_disp.same_as(objective));
  g.tilemap()->layers.front()->terrain[{1, 1}] = "Forest";
  draw_frame();
  EXPECT_FALSE(view->tile_info_disp.same_as(tile));
  const Surface forest = view->tile_info_disp;
  // Moving the cursor goes through the timed transition, unlike the change of terrain under a
  // still cursor above, which shows in the very next frame.
  cursor->set_pos({2, 1});
  for (int k = 0; k < 10; ++k) draw_frame();  // the box's 132 ms change of tile
  EXPECT_FALSE(view->tile_info_disp.same_as(forest));
}

TEST_F(UIViewTest, AFailingObjectiveShowsQuestionMarksAndLogsEachMessageOncePerLevel) {
  int calls = 0;
  set_text_evaluator([&calls](std::string_view text, const ValueDict&) -> std::string {
    ++calls;
    if (text.find('{') != std::string_view::npos) throw std::runtime_error("name 'foo' is not defined");
    return std::string(text);
  });
  open_level({}, "Defeat {foo}");
  LogCapture log;
  for (int k = 0; k < 60; ++k) draw_frame();
  EXPECT_EQ(calls, 60) << "evaluated every frame the box is shown";
  EXPECT_EQ(lines_with(log, "could not be evaluated"), 1u);
  // The text differs but the exception's message does not, so what is remembered for the log is
  // the message and not the objective's text.
  g.level()->objective.simple = "Seize the {gate}";
  draw_frame();
  EXPECT_EQ(lines_with(log, "could not be evaluated"), 1u) << "the same message again";
}

}  // namespace
}  // namespace qv::test
