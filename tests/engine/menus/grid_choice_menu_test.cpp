// The grid choice menu driven as the event choice screen drives it: a
// direction with its first-push flag, the mouse, update() and draw() once
// a frame, and the selection read back. Covers the scroll with its buffer
// line and glide, wrapping and held moves, arrows and bar, titles,
// placement, the hand, typed entries and their errors, and empty menus.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/map/map_unit_sprite.h"
#include "engine/map/menu_row_sprites.h"
#include "engine/menus/components/cursor_hand.h"
#include "engine/menus/components/grid_choice_menu.h"
#include "engine/menus/components/layout_manager.h"
#include "engine/menus/menu_fixture.h"
#include "engine/menus/menu_seams.h"
#include "engine/platform/surface_ops.h"
#include "harness/golden_image.h"
#include "harness/text_recorder.h"
#include "utilities/errors.h"

namespace qv::test {
namespace {

using menus::ChoiceValue;
using menus::GridChoiceConfig;
using menus::GridChoiceMenu;
using menus::GridCoord;

// Fixture for the menu tests. Each test builds its own menu on g and draws it into surf, which is
// the size of the screen. The demo fonts are loaded after the base set-up because item widths and
// the title's height are measured from text.
class GridChoiceMenuTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    load_demo_fonts();
  }
  void TearDown() override {
    // The golden test puts its row sprites into these shared seams. Assigning a fresh MenuSeams
    // takes them out again, so no later test draws with them.
    menu_seams() = MenuSeams();
    MenuTest::TearDown();
  }

  static std::vector<ChoiceValue> words(int count) {
    std::vector<ChoiceValue> data;
    for (int i = 0; i < count; ++i) data.emplace_back("Choice " + std::to_string(i));
    return data;
  }

  // cols and rows give the visible view, not the extent of the data: grid(10, 1, 4) holds ten
  // choices and shows four at a time. The empty display list leaves each choice showing its own
  // value.
  std::unique_ptr<GridChoiceMenu> grid(int count, int cols, int rows,
                                       Orientation orientation = Orientation::VERTICAL) {
    GridChoiceConfig config;
    config.size = std::pair{cols, rows};
    config.orientation = orientation;
    return std::make_unique<GridChoiceMenu>(g, words(count), std::vector<std::optional<std::string>>{}, config);
  }

  // One frame as the owner runs it.
  void run_frame(GridChoiceMenu& menu) {
    // update() runs first so that draw() shows this frame's scroll position. One update() is
    // enough to set a glide going, which the mouse test relies on.
    menu.update();
    menu.draw(surf);
  }

  Surface surf = engine::create_surface({240, 160}, true);
};

TEST_F(GridChoiceMenuTest, ALongColumnKeepsOneRowOfLookAheadAndGlidesAQuarterCellAFrame) {
  auto menu = grid(10, 1, 4);
  EXPECT_TRUE(menu->draws_scrollbar());
  EXPECT_FALSE(menu->draws_arrows());
  // The view shows rows 0 to 3. With the cursor on 1 and then 2, the row after it is still
  // visible, so the target has no reason to move.
  for (int step = 1; step <= 2; ++step) {
    EXPECT_TRUE(menu->move_down(true));
    EXPECT_EQ(menu->scroll_target(), (GridCoord{0, 0})) << "the view stays while the next row shows";
  }
  EXPECT_TRUE(menu->move_down(true));
  EXPECT_EQ(menu->get_selected_idx(), 3);
  // Index 3 was the last visible row. To show row 4 below it, the four-row view has to start at
  // row 1.
  EXPECT_EQ(menu->scroll_target(), (GridCoord{0, 1}));
  // The target changes at once, while the drawn scroll takes four frames to reach it.
  for (double row : {0.25, 0.5, 0.75, 1.0}) {
    run_frame(*menu);
    EXPECT_DOUBLE_EQ(menu->scroll().row, row);
  }
  EXPECT_FALSE(menu->is_scrolling());
  // The pair is column, then row, counted from the top of the view: cursor row 3 less scroll row 1
  // gives 2.
  EXPECT_EQ(menu->relative_cursor_coord(), (std::pair{0, 2})) << "the third visible row";

  // Back up: the row above the cursor comes into view again.
  menu->move_up(true);
  // The first move up, to index 2, still has row 1 visible above it. This one reaches index 1,
  // which needs row 0 in view, so the target returns to 0.
  menu->move_up(true);
  EXPECT_EQ(menu->get_selected_idx(), 1);
  EXPECT_EQ(menu->scroll_target(), (GridCoord{0, 0}));
}

TEST_F(GridChoiceMenuTest, AFirstPushWrapsAndAHeldDirectionStopsAtTheEnds) {
  auto column = grid(10, 1, 4);
  column->move_cursor(9);
  EXPECT_FALSE(column->move_down(false)) << "held: stops on the last choice";
  EXPECT_EQ(column->get_selected_idx(), 9);
  EXPECT_TRUE(column->move_down(true));
  EXPECT_EQ(column->get_selected_idx(), 0) << "fresh: the first choice of the column";
  EXPECT_FALSE(column->move_up(false));
  // In a single column, left and right step through the choices just as up and down do, so a fresh
  // left on the first choice wraps to the last.
  EXPECT_TRUE(column->move_left(true));
  EXPECT_EQ(column->get_selected_idx(), 9);
  EXPECT_FALSE(column->move_right(false));
  EXPECT_TRUE(column->move_right(true));
  EXPECT_EQ(column->get_selected_idx(), 0);

  // Two columns, five choices: up from row 0 column 1 lands in row 1,
  // because row 2 has no second column.
  auto two = grid(5, 2, 3);
  // Five choices in two columns fill the rows 0 1, 2 3 and 4. Index 1 is the top of the second
  // column, whose lowest choice is 3.
  two->move_cursor(1);
  EXPECT_TRUE(two->move_up(true));
  EXPECT_EQ(two->get_selected_idx(), 3);
  // Down from 3 would be index 5, which does not exist, so the fresh push goes back to the top of
  // the same column and not to choice 4.
  EXPECT_TRUE(two->move_down(true));
  EXPECT_EQ(two->get_selected_idx(), 1) << "down past the end: the column's first";
}

TEST_F(GridChoiceMenuTest, ScrollsOfMoreThanFourCellsJumpAndShorterOnesGlide) {
  struct Case {
    int count;
    int target;
    bool jumps;
  };
  // 1 x 2 view from row 0: index n shows the row below it, so the view
  // starts at row n.
  for (const Case c : {Case{20, 5, true}, Case{20, 4, false}}) {
    auto menu = grid(c.count, 1, 2);
    EXPECT_TRUE(menu->move_cursor(c.target));
    EXPECT_DOUBLE_EQ(menu->scroll_target().row, c.target);
    // Compared before any update(): a jump has already put the scroll on its target, while a glide
    // has not yet left row 0.
    EXPECT_EQ(menu->scroll() == menu->scroll_target(), c.jumps) << "a scroll of " << c.target << " rows";
  }
}

TEST_F(GridChoiceMenuTest, ArrowsShowForASingleRowWiderThanItsViewAndTheBarForLongColumns) {
  EXPECT_TRUE(grid(10, 3, 1, Orientation::HORIZONTAL)->draws_arrows());
  // Three choices fill the three columns exactly, so there is nothing to scroll to and no arrows,
  // although the menu is horizontal.
  EXPECT_FALSE(grid(3, 3, 1, Orientation::HORIZONTAL)->draws_arrows());
  auto vertical = grid(10, 1, 4);
  vertical->set_arrows(true);
  EXPECT_FALSE(vertical->draws_arrows()) << "arrows belong to horizontal menus";
  vertical->set_scrollbar(false);
  EXPECT_FALSE(vertical->draws_scrollbar());
  // The same holds for the bar: four rows in a view of four need none.
  EXPECT_FALSE(grid(4, 1, 4)->draws_scrollbar());

  // A horizontal menu grows to the right: choice 4 of a 3 x 1 view is in
  // column 4 of one row, and the view follows.
  auto wide = grid(10, 3, 1, Orientation::HORIZONTAL);
  wide->move_cursor(4);
  // With the cursor in column 4, column 5 must show as look-ahead, so the three visible columns
  // are 3 to 5.
  EXPECT_EQ(wide->scroll_target(), (GridCoord{3, 0}));
}

TEST_F(GridChoiceMenuTest, TitlesPlacementAndWindowSize) {
  GridChoiceConfig config;
  config.size = std::pair{1, 3};
  config.alignment = engine::Point{20, 30};
  GridChoiceMenu plain(g, words(3), {}, config);
  config.title = "Pick one";
  GridChoiceMenu titled(g, words(3), {}, config);
  // The first option lies 3 pixels below the window's top, 30 + 3. A title pushes it down by
  // another 16, to 49.
  EXPECT_EQ(plain.options_topleft(), (engine::Point{20, 33}));
  EXPECT_EQ(titled.options_topleft(), (engine::Point{20, 49})) << "19 below the window's top";
  EXPECT_EQ(titled._get_pixel_size().h, plain._get_pixel_size().h + font_height("text"));
  // The window adds 16 pixels to the width of an option and 8 to the height of its rows, here 3 *
  // 16 + 8 = 56.
  EXPECT_EQ(plain._get_pixel_size(), (engine::Size{plain.item_size().w + 16, 3 * 16 + 8}));
  // This position leaves out the 3 pixel inset: row 1 is at 62 here, while options_topleft() plus
  // one row would give 65.
  EXPECT_EQ(titled.get_topleft_of_idx(1), (engine::Point{20, 30 + 16 + 16}));

  // The recorder has to exist before draw() is called, as it notes the texts drawn while it is
  // alive.
  TextRecorder texts;
  titled.draw(surf);
  ASSERT_TRUE(texts.find("Pick one"));
  EXPECT_EQ(texts.find("Pick one")->topleft, (engine::Point{25, 33}));

  // Without its title the window has the plain menu's height again, so the options sit 3 pixels
  // below its top.
  config.title.reset();
  config.alignment = Alignments::BOT_RIGHT;
  GridChoiceMenu corner(g, words(3), {}, config);
  const engine::Size size = corner._get_pixel_size();
  // The window keeps 10 pixels clear of the right and bottom edges of the 240 x 160 screen, hence
  // 230 and 150.
  EXPECT_EQ(corner.options_topleft(), (engine::Point{230 - size.w, 150 - size.h + 3}));
  // Centring halves the size in whole numbers: 31 gives 15 and 21 gives 10. The 10 passed as the
  // second argument plays no part in the result.
  EXPECT_EQ(menus::LayoutManager::align_to_screen_position(Alignments::CENTER, 10, {31, 21}),
            (engine::Point{120 - 15, 80 - 10}));
}

TEST_F(GridChoiceMenuTest, TheMouseUsesTheDrawnCellsAndWaitsOutAGlide) {
  GridChoiceConfig config;
  config.size = std::pair{1, 2};
  config.alignment = engine::Point{20, 20};
  GridChoiceMenu menu(g, words(8), {}, config);
  // A hover needs both the position and a motion event in the same frame, because handle_mouse()
  // does nothing in a frame without mouse input.
  const auto hover = [&](engine::Point at) {
    events->set_mouse_position(at);
    frame(16, {engine::RawEvent::mouse_motion(at)});
    return menu.handle_mouse();
  };
  // Cell 1 is drawn from y = 20 + 3 + 16 = 39.
  EXPECT_TRUE(hover({30, 38}));
  EXPECT_EQ(menu.get_selected_idx(), 0) << "y 38 is still the first drawn cell";
  // Choice 1 is the last row of this two-row view, so selecting it also asks for a scroll that
  // brings in row 2.
  EXPECT_TRUE(hover({30, 40}));
  EXPECT_EQ(menu.get_selected_idx(), 1);
  EXPECT_TRUE(menu.is_scrolling() || menu.scroll() != menu.scroll_target());
  menu.update();
  ASSERT_TRUE(menu.is_scrolling());
  // The point lies in the first drawn cell. While the cells are moving, the same pixel belongs to
  // a changing choice, so the hover is ignored.
  hover({30, 25});
  EXPECT_EQ(menu.get_selected_idx(), 1) << "a hover mid-glide does nothing";
  // Together with the update() above these make the four steps of a one-row glide, so the refusal
  // below comes from the missing mouse event and not from scrolling.
  for (int i = 0; i < 3; ++i) menu.update();
  frame(16);
  EXPECT_FALSE(menu.handle_mouse()) << "no mouse this frame";
}

TEST_F(GridChoiceMenuTest, TheHandBobsGlidesAndDrawsAsItsModeSays) {
  menus::CursorHand hand;
  std::vector<int> bob;
  // Each offset is read before its update(), so bob[n] is the value after n updates. The 33rd
  // entry is there to compare with the first.
  for (int i = 0; i < 33; ++i, hand.update()) bob.push_back(hand.get_offset());
  EXPECT_EQ(bob[7], 1);
  EXPECT_EQ(bob[16], 4);
  EXPECT_EQ(bob[32], bob[0]) << "32 steps wrap";
  hand.y_offset_up();
  // draw() advances the glide by 4 pixels a call, with no update() in this loop, and it rests at 0
  // without overshooting.
  for (int expected : {8, 4, 0, 0}) {
    hand.mode = menus::CursorDrawMode::NO_DRAW;
    hand.draw(surf, sprites(), {0, 0});
    EXPECT_EQ(hand.y_offset(), expected) << "the glide moves on in every mode";
  }
  hand.y_offset_down();
  EXPECT_EQ(hand.y_offset(), -12);

  auto menu = grid(10, 1, 4);
  menu->move_down(true);
  // A menu move starts the hand's glide itself; nothing has been drawn yet, so the full 12 pixels
  // remain.
  EXPECT_EQ(menu->hand().y_offset(), -12) << "moving down, the hand starts above";
  menu->set_cursor_mode(menus::CursorDrawMode::DRAW_STATIC);
  EXPECT_EQ(menu->hand().mode, menus::CursorDrawMode::DRAW_STATIC);
}

TEST_F(GridChoiceMenuTest, TypedEntriesBuildTheirOptionsOrFailNamingTheEntry) {
  GridChoiceConfig config;
  config.size = std::pair{1, 2};
  config.data_type = "type_game_item";
  // The display text replaces what the item type would show, while the value stays the string that
  // was passed in.
  GridChoiceMenu items(g, {ChoiceValue(std::string("0"))}, {std::string("Empty Hands")}, config);
  EXPECT_EQ(items.option(0).display_text(), "Empty Hands");
  EXPECT_EQ(std::get<std::string>(items.get_selected()), "0") << "the raw entry, unconverted";

  // Expects the constructor to throw. The config is copied, so the type tried here does not carry
  // over to the next call.
  const auto fails = [&](std::vector<ChoiceValue> data, const std::string& type, const std::string& message) {
    GridChoiceConfig typed = config;
    typed.data_type = type;
    try {
      GridChoiceMenu menu(g, std::move(data), {}, typed);
      ADD_FAILURE() << "built " << message;
    } catch (const ValueError& error) {
      EXPECT_EQ(std::string(error.what()), message);
    }
  };
  fails({ChoiceValue(std::string("sword"))}, "type_game_item", "sword is not a valid item uid");
  fails({ChoiceValue(std::string("Nope"))}, "type_base_item", "Nope is not an item");
  fails({ChoiceValue(std::string("Nobody"))}, "type_unit", "Nobody is not a unit");
  // A number given as a unit gets a different message from a name that is not found.
  fails({ChoiceValue(7LL)}, "type_unit", "Unknown unit: 7");

  // Unknown types are texts; the display list may leave entries out.
  config.data_type = "whatever";
  GridChoiceMenu texts_menu(g, {ChoiceValue(std::string("a")), ChoiceValue(std::string("b"))},
                            {std::string("Alpha")}, config);
  EXPECT_EQ(texts_menu.option(0).display_text(), "Alpha");
  EXPECT_EQ(texts_menu.option(1).display_text(), "b");
  EXPECT_EQ(texts_menu.option(0).width(), texts_menu.option(1).width()) << "every option as wide as the widest";
  // Item uids are numbers, so the text 12 becomes an integer. Unit ids are texts and stay so, even
  // when they look like numbers.
  EXPECT_EQ(menus::cast_value("type_game_item", ChoiceValue(std::string("12"))), ChoiceValue(12LL));
  EXPECT_EQ(menus::cast_value("type_unit", ChoiceValue(std::string("12"))), ChoiceValue(std::string("12")));
}

TEST_F(GridChoiceMenuTest, AnEmptyMenuDrawsItsWindowAndRefusesMovesAndSelection) {
  GridChoiceConfig config;
  config.title = "Nothing here";
  GridChoiceMenu menu(g, {}, {}, config);
  EXPECT_EQ(menu.num_rows(), 0) << "sized automatically: no rows for no data";
  EXPECT_EQ(menu.item_size(), (engine::Size{80, 16}));
  // Even fresh pushes, which would otherwise wrap, are refused, since there is no choice to land
  // on.
  EXPECT_FALSE(menu.move_down(true));
  EXPECT_FALSE(menu.move_up(true));
  EXPECT_FALSE(menu.move_left(true));
  EXPECT_FALSE(menu.move_right(true));
  TextRecorder texts;
  menu.update();
  menu.draw(surf);
  EXPECT_TRUE(texts.find("Nothing here"));
  EXPECT_THROW(menu.get_selected_idx(), ValueError);
  try {
    menu.get_selected();
  } catch (const ValueError& error) {
    EXPECT_EQ(std::string(error.what()), "Cursor at invalid index");
  }

  // New data: the menu sizes itself again and keeps the cursor in range.
  menu.set_data(words(3));
  EXPECT_EQ(menu.num_rows(), 1);
  EXPECT_EQ(menu.get_selected_idx(), 0);
}

TEST_F(GridChoiceMenuTest, GoldenTwoByThreeUnitGridMidGlide) {
  // The sprites are listed first and their images loaded next; the unit sprites and the row
  // drawing are then set up before any menu asks for them.
  sprites().load_sprites(source_dir() / "assets" / "sprites");
  sprites().load_images();
  install_map_unit_sprites();
  menu_seams().unit_row_sprites = std::make_shared<MapRowSprites>();
  std::vector<ChoiceValue> units;
  for (int i = 0; i < 10; ++i) {
    // Even units are Pegasus Knights and odd ones Lords, so each column of the grid shows a single
    // class. The names differ from the ids that the menu is given.
    const auto unit = add_unit("U" + std::to_string(i), "player", std::nullopt, 5, i % 2 ? "Lord" : "Pegasus Knight");
    unit->name = std::string(i % 2 ? "Lord " : "Flier ") + std::to_string(i);
    units.emplace_back(unit->nid);
  }
  GridChoiceConfig config;
  config.data_type = "type_unit";
  config.size = std::pair{2, 3};
  config.title = "Send whom?";
  GridChoiceMenu menu(g, units, {}, config);
  // Ten units in two columns make five rows. Three moves down reach row 3, and showing row 4 below
  // it makes the three-row view scroll.
  for (int row = 1; row <= 3; ++row) menu.move_down(true);
  run_frame(menu);
  run_frame(menu);
  ASSERT_TRUE(menu.is_scrolling()) << "halfway through the glide";
  // The two frames above have already drawn on surf. Filling it with an opaque colour leaves one
  // clean drawing for the comparison, and no update() follows that could move the scroll.
  engine::fill(surf, {40, 72, 56, 255});
  menu.draw(surf);
  EXPECT_GOLDEN(surf, "grid_units_mid_glide");
}

}  // namespace
}  // namespace qv::test
