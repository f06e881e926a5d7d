// The battle-map cursor: jumps and slides, held-key repeat, the stop at
// the movement border, mouse mode, autocursor, the hovered unit and the
// draw-state images.

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/map/camera.h"
#include "engine/map/level_cursor.h"
#include "engine/rules/conditions.h"
#include "harness/log_capture.h"
#include "map_overlay_fixture.h"

namespace qv::test {
namespace {

using engine::RawEvent;

// "True" and "False"; "mine" holds when the region handed over is "open"
// and the position is the cursor's (2, 0); anything else fails.
class PreviewConditions final : public ConditionEvaluator {
 public:
  // Stands in for the script engine. It takes a few fixed texts and throws for the rest, so a test
  // can tell a false condition from one that fails.
  Value evaluate(std::string_view text, const ConditionArgs& args) override {
    if (text == "True") return true;
    if (text == "False") return false;
    if (text == "mine")
      return args.local_args.get(Value("region")) == Value::make_object("RegionObject", Value("open")) &&
             args.position == Point{2, 0};
    throw ScriptError("NameError: name 'boom' is not defined", "");
  }
};

class LevelCursorTest : public MapOverlayTest {
 protected:
  // A plain level of the size with the game's cursor.
  LevelCursor& open_plain(int width, int height) {
    open(std::vector<std::string>(height, std::string(width, '.')));
    return make_cursor();
  }
  LevelCursor& make_cursor() {
    // The cursor is handed the camera the game has at this moment, so a test that wants another
    // camera must install it first.
    auto made = std::make_unique<LevelCursor>(g, static_cast<Camera*>(g.camera));
    LevelCursor& cursor = *made;
    g.cursor = keep(std::move(made));
    // A new cursor is hidden and would draw nothing.
    cursor.show();
    return cursor;
  }
  // Frames of 1 ms for `duration` ms while the cursor takes input: the
  // times (from the start) at which its x changed.
  std::vector<std::int64_t> step_times(LevelCursor& cursor, std::int64_t duration) {
    std::vector<std::int64_t> times;
    const std::int64_t start = engine::get_time();
    for (std::int64_t t = 1; t <= duration; ++t) {
      const int x = cursor.position.x;
      frame(1);
      cursor.take_input();
      if (cursor.position.x != x) times.push_back(engine::get_time() - start);
    }
    return times;
  }
  // The slide offset is worked out while drawing, so the cursor must be drawn before the value is
  // read.
  int drawn_offset_x(LevelCursor& cursor) {
    Surface surf = engine::create_surface({240, 160}, true);
    cursor.draw(surf, {0, 0});
    return cursor.offset_x;
  }
};

TEST_F(LevelCursorTest, HoldingADirectionStepsAtOnceThenAfterTheSlowThenEveryFastInterval) {
  LevelCursor& cursor = open_plain(20, 3);
  EXPECT_EQ(cursor.position, (Point{0, 0})) << "the top-left corner of the bounds";
  // No key-up follows, so the key stays held through all later frames and drives the repeats.
  frame(16, {RawEvent::key_down(SDLK_RIGHT)});
  cursor.take_input();
  EXPECT_EQ(cursor.position, (Point{1, 0}));
  EXPECT_EQ(drawn_offset_x(cursor), 16) << "the picture starts at the old tile";
  // Half of the 66 ms slide leaves half of the 16-pixel tile. The cursor's logical position moved
  // at once; only the picture lags behind.
  frame(33);
  EXPECT_EQ(drawn_offset_x(cursor), 8);
  frame(33);
  EXPECT_EQ(drawn_offset_x(cursor), 0) << "a 66 ms slide";
  // The step came 66 ms before the count starts.
  EXPECT_EQ(step_times(cursor, 300), (std::vector<std::int64_t>{215 - 66, 282 - 66, 349 - 66}));
}

// The limit is on how far the picture may trail: two tiles, or 32 pixels. Each axis is judged on
// its own, so a diagonal move can be half refused.
TEST_F(LevelCursorTest, TwoStepsQueueInOneSlideAThirdOrAReversalIsRefused) {
  LevelCursor& cursor = open_plain(10, 5);
  cursor.set_pos({2, 2});
  cursor.move(1, 0);
  cursor.move(1, 0);
  EXPECT_EQ(cursor.position, (Point{4, 2}));
  EXPECT_EQ(drawn_offset_x(cursor), 32) << "two tiles behind";
  cursor.move(1, 0);
  EXPECT_EQ(cursor.position.x, 4) << "a third tile is refused";
  frame(40);
  // After 40 ms the slide to the right is still running, so the left part is dropped while the
  // free vertical axis accepts its step.
  cursor.move(-1, 1);
  EXPECT_EQ(cursor.position, (Point{4, 3})) << "left refused during a right slide; down passes";
  // Long enough for the slides on both axes to end, after which a move to the left is no longer a
  // reversal.
  frame(100);
  EXPECT_EQ(drawn_offset_x(cursor), 0);
  cursor.move(-1, 0);
  EXPECT_EQ(cursor.position.x, 3) << "after the slide";
}

TEST_F(LevelCursorTest, AHeldDirectionStopsOnTheLastMoveTileAndLeavesOnTheNextSlowRepeat) {
  LevelCursor& cursor = open_plain(10, 1);
  // Column 3 is the last move tile, so the step from 3 to 4 is the one that the border holds back.
  highlight->display_moves({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  cursor.set_pos({1, 0});
  frame(16, {RawEvent::key_down(SDLK_RIGHT)});
  cursor.take_input();
  EXPECT_EQ(cursor.position.x, 2) << "a fresh press passes at once";
  // To 3 after the slow delay; the repeat due at 282 is held back at the
  // border, and the next, a slow delay later, leaves; then fast again.
  EXPECT_EQ(step_times(cursor, 600), (std::vector<std::int64_t>{215, 497, 564}));
  // Leaving the border clears the flag; if it stayed set, the stop at the next border could not be
  // told from this one.
  EXPECT_FALSE(cursor.stopped_at_move_border);

  cursor.set_pos({3, 0});
  // The key is still down from the first half, so it has to be released before the next key-down
  // counts as a fresh press.
  frame(16, {RawEvent::key_up(SDLK_RIGHT)});
  frame(16, {RawEvent::key_down(SDLK_RIGHT)});
  cursor.take_input();
  EXPECT_EQ(cursor.position.x, 4) << "a fresh press leaves at once";
}

TEST_F(LevelCursorTest, MouseModeFollowsTheMouseUntilAKeyIsPressed) {
  // A 15 x 10 map fills the window exactly and cannot scroll, so pixel / 16 is the map tile: 83 /
  // 16 gives 5 and 41 / 16 gives 2.
  LevelCursor& cursor = open_plain(15, 10);
  events->set_mouse_position({5 * 16 + 3, 2 * 16 + 9});
  frame(16, {RawEvent::mouse_motion({5 * 16 + 3, 2 * 16 + 9})});
  cursor.take_input();
  EXPECT_TRUE(cursor.mouse_mode);
  EXPECT_EQ(cursor.position, (Point{5, 2}));

  // Only the stored mouse position changes here, with no motion event; in mouse mode the cursor
  // reads that position on each input.
  events->set_mouse_position({7 * 16, 2 * 16});
  frame(100);
  cursor.take_input();
  EXPECT_EQ(cursor.position, (Point{7, 2})) << "followed without a motion event this frame";

  frame(16, {RawEvent::key_down(SDLK_DOWN)});
  cursor.take_input();
  EXPECT_FALSE(cursor.mouse_mode);
  // The key step starts from the tile the mouse had reached, (7, 2), and goes one down.
  EXPECT_EQ(cursor.position, (Point{7, 3}));
  frame(16, {RawEvent::key_up(SDLK_DOWN)});
  // The position changes without a motion event, which is not enough to bring mouse mode back once
  // a key has ended it.
  events->set_mouse_position({1 * 16, 1 * 16});
  cursor.take_input();
  EXPECT_EQ(cursor.position, (Point{7, 3})) << "the keys keep control until the mouse moves again";
}

TEST_F(LevelCursorTest, AJumpOutOfBoundsIsRefusedAndLogged) {
  LevelCursor& cursor = open_plain(10, 5);
  cursor.set_pos({3, 3});
  LogCapture log;
  cursor.set_pos({10, 0});
  // The bounds are inclusive, so a map of 10 x 5 ends at (9, 4) and column 10 is the first one
  // refused.
  EXPECT_TRUE(log.contains("Attempted to set cursor's position out of bounds! (10, 0), (0, 0, 9, 4)"));
  EXPECT_EQ(cursor.position, (Point{3, 3}));
  // Column 0 was valid until now; with the left bound at 1, the jump to (0, 1) must be refused.
  g.board->set_bounds(1, 1, 8, 3);
  cursor.set_pos({0, 1});
  EXPECT_EQ(cursor.position, (Point{3, 3})) << "the board's bounds as they are now";
}

TEST_F(LevelCursorTest, AutocursorPicksTheLordAndCentresTheCameraOrDoesNothing) {
  // The image loader has to be in place before the resources load, since loading goes through this
  // seam.
  resource_seams().image_loader = &load_slot_image;
  resources().load(source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
  g.start_level("0");
  ASSERT_TRUE(g.tilemap());
  // Follows the size of the level just started, and must be installed before `make_cursor()`,
  // which hands `g.camera` to the cursor.
  g.camera = keep(std::make_unique<Camera>([&] { return std::optional<TileSize>({g.tilemap()->width, g.tilemap()->height}); }));
  Camera& camera = static_cast<Camera&>(*g.camera);
  LevelCursor& cursor = make_cursor();
  cursor.autocursor(true);
  EXPECT_EQ(cursor.position, *g.get_unit("Alden")->position);
  EXPECT_TRUE(g.get_unit("Alden")->has_tag("Lord"));
  // A second camera on the same map works out the expected view. Comparing current positions, with
  // no update in between, shows that autocursor jumps the camera there and does not scroll.
  Camera centred([&] { return std::optional<TileSize>({g.tilemap()->width, g.tilemap()->height}); });
  centred.force_center(cursor.position.x, cursor.position.y);
  EXPECT_EQ(camera.current_x, centred.current_x);
  EXPECT_EQ(camera.current_y, centred.current_y);

  // With the player's units off the map, autocursor finds nobody to pick and must leave both the
  // cursor and the camera alone.
  for (const auto& unit : g.get_all_units())
    if (unit->team == "player") g.leave(*unit);
  cursor.set_pos({5, 5});
  camera.force_xy(4, 4);
  // Read back after `force_xy`, because the camera may settle on a corner other than the tile it
  // was given.
  const double x = camera.target_x, y = camera.target_y;
  cursor.autocursor(true);
  EXPECT_EQ(cursor.position, (Point{5, 5}));
  EXPECT_EQ(camera.target_x, x);
  EXPECT_EQ(camera.target_y, y);
}

TEST_F(LevelCursorTest, HiddenAndTileUnitsAreNotHovered) {
  LevelCursor& cursor = open_plain(8, 1);
  auto hero = add_unit("Hero", "player", Point{0, 0});
  auto bandit = add_unit("Bandit", "enemy", Point{6, 0});
  auto wall = add_unit("Crate", "other", Point{3, 0});
  wall->_tags.push_back("Tile");
  cursor.set_pos({6, 0});
  EXPECT_EQ(cursor.get_hover(), bandit.get());
  cursor.set_pos({3, 0});
  EXPECT_EQ(cursor.get_hover(), nullptr) << "a unit tagged Tile";

  g.level_vars.set("_fog_of_war", true);
  // The hero sees 2 tiles from column 0, so the bandit at column 6 lies in fog although it could
  // be hovered before.
  g.board->update_fow(Point{0, 0}, *hero, 2);
  cursor.set_pos({6, 0});
  EXPECT_EQ(cursor.get_hover(), nullptr) << "hidden in fog";
  cursor.set_pos({0, 0});
  EXPECT_EQ(cursor.get_hover(), hero.get());
}

TEST_F(LevelCursorTest, TheImageFollowsTheDrawStateAndTheUnitUnderTheCursor) {
  Region formation = region("f", RegionType::FORMATION, {2, 0}, {1, 1});
  open({"....."}, {formation});
  LevelCursor& cursor = make_cursor();
  auto hero = add_unit("Hero", "player", Point{0, 0});
  cursor.set_pos({0, 0});
  // The pair is the column and row of the picture in the cursor sheet. The column follows the
  // animation or the formation tile, and the row follows the draw state.
  EXPECT_EQ(cursor_cell(cursor.get_image()), std::make_pair(0, 2)) << "the active cell";
  hero->set_finished(true);
  EXPECT_EQ(cursor_cell(cursor.get_image()).second, 0) << "a finished unit: the passive row";

  struct Case {
    void (LevelCursor::*show)();
    Point at;
    std::pair<int, int> cell;
  };
  // The two formation cases differ only in the tile: (2, 0) lies in the formation region and gets
  // column 2, while (1, 0) lies outside and gets column 3.
  const Case cases[] = {
      {&LevelCursor::combat_show, {1, 0}, {0, 1}},
      {&LevelCursor::set_turnwheel_sprite, {1, 0}, {0, 3}},
      {&LevelCursor::formation_show, {2, 0}, {2, 2}},
      {&LevelCursor::formation_show, {1, 0}, {3, 2}},
  };
  for (const Case& c : cases) {
    (cursor.*c.show)();
    cursor.set_pos(c.at);
    EXPECT_EQ(cursor_cell(cursor.get_image()), c.cell);
  }
  // The counter runs 0 (20 frames), 1 (2), 2 (8), 1 (2).
  cursor.combat_show();
  // One cycle is 20 + 2 + 8 + 2 = 32 frames of 16 ms, so 32 * 16 * 100 is the start of a cycle.
  // Frame 21 falls in the first short phase (20 to 21), and frame 23 in the long one after it (22
  // to 29).
  clock->set(32 * 16 * 100 + 21 * 16);
  engine::update_time();
  EXPECT_EQ(cursor_cell(cursor.get_image()), std::make_pair(1, 1));
  clock->set(32 * 16 * 100 + 23 * 16);
  engine::update_time();
  EXPECT_EQ(cursor_cell(cursor.get_image()), std::make_pair(2, 1));

  Surface surf = engine::create_surface({240, 160}, true);
  cursor.hide();
  cursor.draw(surf, {0, 0});
  // The last table case left the cursor on tile (1, 0), which is where the pixels are sampled.
  EXPECT_EQ(surf.get_at(1 * 16 + 8, 8).a, 0) << "hidden draws nothing";
  cursor.show();
  cursor.draw(surf, {0, 0});
  EXPECT_EQ(surf.get_at(1 * 16 - 8, 0).a, 255) << "32 x 32 overhanging the tile by 8";
  EXPECT_EQ(surf.get_at(1 * 16 - 9, 0).a, 0);
}

// Regions are tried in the order given. On (2, 0) the first three fail on sub id, place and kind,
// "broken" throws and is logged, "closed" is false, and "open" holds, so "later" is not chosen
// although it would fit. The sub id matches in any letter case.
TEST_F(LevelCursorTest, ThePreviewableRegionIsTheFirstPreviewEventRegionUnderTheCursorWhoseConditionHolds) {
  conditions::install_evaluator(std::make_unique<PreviewConditions>());
  auto preview = [](const std::string& nid, RegionType type, const std::string& sub_nid, Point at, Point size,
                    const std::string& condition) {
    Region r = region(nid, type, at, size, sub_nid);
    r.condition = condition;
    return r;
  };
  open({"....."}, {
                      preview("talk", RegionType::EVENT, "Talk", {2, 0}, {1, 1}, "True"),
                      preview("far", RegionType::EVENT, "Preview", {4, 0}, {1, 1}, "True"),
                      preview("form", RegionType::FORMATION, "preview", {2, 0}, {1, 1}, "True"),
                      preview("broken", RegionType::EVENT, "PREVIEW", {1, 0}, {2, 1}, "boom"),
                      preview("closed", RegionType::EVENT, "preview", {2, 0}, {1, 1}, "False"),
                      preview("open", RegionType::EVENT, "Preview", {0, 0}, {3, 1}, "mine"),
                      preview("later", RegionType::EVENT, "preview", {2, 0}, {1, 1}, "True"),
                  });
  LevelCursor& cursor = make_cursor();
  LogCapture log;
  cursor.set_pos({2, 0});
  auto found = cursor.get_previewable_region();
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->nid, "open") << "wrong kind, sub id, place, failing or false conditions are passed over";
  // The log entry also proves that "PREVIEW" passed the sub id check, since its condition was
  // evaluated at all.
  EXPECT_TRUE(log.contains("Region condition {boom} could not be evaluated"));
  cursor.set_pos({4, 0});
  found = cursor.get_previewable_region();
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->nid, "far");
  cursor.set_pos({3, 0});
  EXPECT_EQ(cursor.get_previewable_region(), nullptr);
  cursor.set_pos({0, 0});
  // Region "open" does cover column 0, but its condition compares the position with (2, 0) and so
  // is false here.
  EXPECT_EQ(cursor.get_previewable_region(), nullptr) << "the condition sees the cursor's position";
}

}  // namespace
}  // namespace qv::test
