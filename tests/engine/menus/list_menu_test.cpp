// The classic list menus: moving with wrap and repeat, ignored rows, hard
// limits, placement beside a parent or away from the map cursor, mouse
// hover, rebuilding, and the inventory and shop rows.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/map/camera.h"
#include "engine/map/level_cursor.h"
#include "engine/menus/inventory_menus.h"
#include "engine/menus/options/item_rows.h"
#include "engine/menus/options/text_rows.h"
#include "engine/menus/menu_fixture.h"
#include "harness/singletons.h"

namespace qv::test {
namespace {

using engine::RawEvent;
using menus::Choice;
using menus::MenuPlacement;

using ListMenuTest = MenuTest;

// The scroll keeps the row after the cursor visible: index 3 needs row 4, so the four-row view
// starts at 1. It stops at 10 - 4 = 6, which is why index 9 scrolls no further than index 8.
// Wrapping either way brings the scroll along, to 0 at the top and 6 at the bottom.
TEST_F(ListMenuTest, TenRowsWithLimitFourScrollOneRowAheadAndWrapOnFreshPresses) {
  auto menu = choice(10, 4);
  struct Step {
    bool down;
    bool fresh;
    int index;
    int scroll;
    bool moved;
  };
  const std::vector<Step> steps = {
      {true, true, 1, 0, true},  {true, true, 2, 0, true},  {true, true, 3, 1, true},  {true, true, 4, 2, true},
      {true, true, 5, 3, true},  {true, true, 6, 4, true},  {true, true, 7, 5, true},  {true, true, 8, 6, true},
      {true, true, 9, 6, true},  {true, false, 9, 6, false}, {true, true, 0, 0, true}, {false, true, 9, 6, true},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    const bool moved = step.down ? menu->move_down(step.fresh) : menu->move_up(step.fresh);
    EXPECT_EQ(moved, step.moved) << "step " << i;
    EXPECT_EQ(menu->get_current_index(), step.index) << "step " << i;
    EXPECT_EQ(menu->scroll, step.scroll) << "step " << i;
  }
  // A held up on row 0 stops there.
  menu->move_to(0);
  EXPECT_FALSE(menu->move_up(false));
  EXPECT_EQ(menu->get_current_index(), 0);
}

TEST_F(ListMenuTest, IgnoredRowsAreSkippedAndAHeldPressStopsWhenNothingSelectableLiesAhead) {
  auto menu = choice(3);
  // The cursor stood on row 0, which is now ignored, so set_ignore() also moves it to a row that
  // can be selected.
  menu->set_ignore({true, false, true});
  EXPECT_EQ(menu->get_current_index(), 1) << "the first selectable row";
  // The search passes row 2, wraps past row 0 and ends on row 1 again. It counts as a move
  // although the index is unchanged.
  EXPECT_TRUE(menu->move_down(true)) << "a fresh press wraps round to the only row";
  EXPECT_EQ(menu->get_current_index(), 1);
  // A held press does not wrap, and the one row ahead is ignored, so it reports no move.
  EXPECT_FALSE(menu->move_down(false));
  EXPECT_FALSE(menu->move_up(false));
  EXPECT_EQ(menu->get_current_index(), 1);

  menu->set_ignore({true, true, true});
  // With nothing to select, the wrapping search has to give up after going round.
  EXPECT_FALSE(menu->move_down(true)) << "every row ignored";
  EXPECT_FALSE(menu->move_to(1)) << "no jump onto an ignored row";
}

TEST_F(ListMenuTest, AHardLimitPadsWithEmptyRowsThatMovesSkip) {
  auto menu = choice(2);
  menu->set_limit(5);
  menu->set_hard_limit(true);
  // Two values and a limit of five give three padding rows, at indexes 2 to 4. They are real
  // options that count in num_options().
  ASSERT_EQ(menu->num_options(), 5);
  EXPECT_TRUE(menu->option(4).ignore);
  EXPECT_EQ(menu->option(4).width(), 104);
  menu->move_to(1);
  // From row 1 the move skips rows 2 to 4 and wraps to 0. All five rows fit the view, so the
  // scroll stays 0.
  EXPECT_TRUE(menu->move_down(true));
  EXPECT_EQ(menu->get_current_index(), 0) << "past the empty rows to the top";
  EXPECT_EQ(menu->scroll, 0);
}

TEST_F(ListMenuTest, SetLimitKeepsAtLeastTwoRowsAndARebuildDropsColoursButKeepsTheIndex) {
  auto menu = choice(3);
  menu->set_limit(1);
  EXPECT_EQ(menu->limit, 2);
  menu->move_to(2);
  menu->set_color({std::string("red"), std::string("red"), std::string("red")});
  EXPECT_EQ(menu->option(0).color, std::optional<std::string>("red"));
  // Colours belong to the row objects, which this call replaces, so a caller who wants both has to
  // set the colours afterwards. The current index belongs to the menu and survives.
  menu->set_highlight(false);
  EXPECT_EQ(menu->option(0).color, std::nullopt) << "set_highlight rebuilds the rows";
  EXPECT_EQ(menu->get_current_index(), 2);
  EXPECT_EQ(std::get<std::string>(menu->get_current()), "2");
}

TEST_F(ListMenuTest, AnEmptyListHasOneIgnoredNullRowAndAnEmptyValueKeepsAWidth) {
  auto none = std::make_unique<Choice>(g, nullptr, MenuValues{});
  ASSERT_EQ(none->num_options(), 1);
  EXPECT_TRUE(none->option(0).ignore);
  // The null row carries no value, so a caller reading the current choice of an empty list must
  // expect monostate.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(none->get_current()));
  EXPECT_FALSE(none->move_down(true));

  // This fixture loads no fonts by itself, and the widths below are measured from text.
  load_demo_fonts();
  auto blank = std::make_unique<Choice>(g, nullptr, MenuValues{std::string()});
  auto& row = static_cast<menu_options::BasicOption&>(blank->option(0));
  // An empty value is shown as 20 spaces so that the row keeps a usable width. The menu does this
  // and not the row: a BasicOption built directly with an empty text has only its 24 fixed pixels.
  EXPECT_EQ(row.display_text, std::string(20, ' '));
  EXPECT_EQ(row.width(), 24 + text_width("text", std::string(20, ' ')));
  EXPECT_EQ(menu_options::BasicOption(0, "").width(), 24);
}

TEST_F(ListMenuTest, AChildOpensBesideItsParentsCurrentRow) {
  struct Case {
    int parent_x;
    int parent_width;
    int index;
    engine::Point child;
  };
  // On the left the child overlaps the parent's right edge only up to where
  // the parent's widest row's text ends (19 pixels short of the row's width,
  // 2 more for the child's frame): x 14 + 64 - 16, not 14 - 20 + 64.
  for (const Case& c : {Case{14, 64, 2, {62, 44}}, Case{14, 100, 2, {98, 44}}, Case{150, 72, 1, {128, 32}}}) {
    // Texts of 40 pixels and more: the parent's width is set through its rows.
    auto parent = std::make_unique<Choice>(g, nullptr, texts(4), MenuPlacement::at(c.parent_x, 8));
    for (int i = 0; i < parent->num_options(); ++i) {
      auto wide = std::make_unique<menu_options::NullOption>(i);
      wide->_width = c.parent_width;
      // The parent's list owns its rows, so the replacement is moved in and the old row is
      // destroyed.
      parent->options[static_cast<std::size_t>(i)] = std::move(wide);
    }
    // The index is written directly, so the test does not depend on a move accepting the replaced
    // rows.
    parent->current_index = c.index;
    auto child = std::make_unique<Choice>(g, nullptr, texts(2), MenuPlacement::beside(*parent));
    EXPECT_EQ(child->get_topleft(), c.child) << "parent at x " << c.parent_x;
  }
}

TEST_F(ListMenuTest, WithoutPlacementTheMenuSitsInTheHalfAwayFromTheMapCursor) {
  // The map is 15 x 10 tiles. keep() holds the camera and the cursor, while g has only plain
  // pointers to them.
  g.camera = keep(std::make_unique<Camera>([] { return std::optional<TileSize>({15, 10}); }));
  LevelCursor& level_cursor = *keep(std::make_unique<LevelCursor>(g));
  g.cursor = &level_cursor;
  auto menu = choice(3);
  level_cursor.set_pos({10, 2});
  // Column 10 is in the right half of the map, so the menu goes 14 pixels from the left edge.
  // Column 7 below counts as the left half and sends it to the right, with the same margin. The
  // place is worked out again on each call, with no rebuild.
  EXPECT_EQ(menu->get_topleft(), (engine::Point{14, 8}));
  level_cursor.set_pos({7, 2});
  EXPECT_EQ(menu->get_topleft(), (engine::Point{240 - menu->get_menu_width() - 14, 8}));
  // g must not keep pointing at objects that belong to this test alone.
  g.camera = nullptr;
  g.cursor = nullptr;
}

TEST_F(ListMenuTest, TheMouseOnARowBoundaryPicksTheUpperRowAndHoverScrollsOncePer50Ms) {
  auto menu = std::make_unique<Choice>(g, nullptr, texts(10), MenuPlacement::at(20, 20));
  menu->set_limit(4);
  const auto hover = [&](engine::Point at, std::int64_t ms) {
    events->set_mouse_position(at);
    frame(ms, {RawEvent::mouse_motion(at)});
    return menu->handle_mouse();
  };
  // Row 1 spans y 40 to 56 and row 2 starts at 56: the boundary is both.
  EXPECT_TRUE(hover({30, 56}, 16));
  EXPECT_EQ(menu->get_current_index(), 1);

  // The bottom visible row scrolls the list one row, then waits 50 ms.
  const engine::Point bottom{30, 20 + 4 + 3 * 16 + 8};
  // The hover selects index 3, and keeping row 4 visible below it scrolls the list by one.
  EXPECT_TRUE(hover(bottom, 16));
  EXPECT_EQ(menu->scroll, 1);
  const int scrolled_at = menu->get_current_index();
  // Three frames of 16 ms make 48, just under the 50 ms wait. Without the wait, a mouse at rest on
  // the bottom row would run through the list.
  for (int i = 0; i < 3; ++i) hover(bottom, 16);
  EXPECT_EQ(menu->scroll, 1) << "48 ms later: no further scroll";
  hover(bottom, 16);
  EXPECT_EQ(menu->scroll, 2) << "64 ms later";
  // The mouse has not moved, but after a scroll the same pixel lies over a later row.
  EXPECT_GT(menu->get_current_index(), scrolled_at);

  frame(16);
  EXPECT_FALSE(menu->handle_mouse()) << "no mouse event this frame";
}

TEST_F(ListMenuTest, AnInventoryListsItemsThenEmptySlotsThenAccessories) {
  auto unit = add_unit("Alden", "player", Point{1, 1});
  // The accessory slots come from this constant, so it is set before the inventory is built: 5
  // item slots and 2 accessory slots make 7 rows.
  db().constants.get("num_accessories")->set_value(2);
  ASSERT_EQ(get_num_items(*unit), 5);
  ASSERT_EQ(get_num_accessories(*unit), 2);
  make_item("Sword", {{"weapon", {}}}, unit.get());
  // The ring is made between the two weapons to show that the rows are grouped by kind and not by
  // the order in which items were given.
  make_item("Ring", {{"accessory", {}}}, unit.get());
  make_item("Lance", {{"weapon", {}}}, unit.get());
  menus::Inventory inventory(g, unit);
  ASSERT_EQ(inventory.num_options(), 7);
  const std::vector<std::string> expected = {"Sword", "Lance", "", "", "", "Ring", ""};
  for (int i = 0; i < 7; ++i) {
    const MenuValue value = inventory.option(i).get();
    // An empty slot's value holds no item, so get_if returns null and the row compares as an empty
    // name.
    const auto* item = std::get_if<std::shared_ptr<ItemObject>>(&value);
    EXPECT_EQ(item ? (*item)->name : std::string(), expected[static_cast<std::size_t>(i)]) << "row " << i;
    EXPECT_EQ(inventory.option(i).idx, i);
  }
}

TEST_F(ListMenuTest, AShopStockListGivesRowsTheirStockAndMissingEntriesReadAsNone) {
  const auto sword = make_item("Sword", {{"weapon", {}}});
  const auto lance = make_item("Lance", {{"weapon", {}}});
  const auto axe = make_item("Axe", {{"weapon", {}}});
  menus::Shop plain(g, nullptr, {sword, lance}, {}, "buy");
  EXPECT_EQ(plain.get_menu_width(), 152);
  // -1 means that no stock is kept. Decrementing leaves it alone, so it cannot drift to -2.
  EXPECT_EQ(plain.get_stock(), -1);
  plain.decrement_stock();
  EXPECT_EQ(plain.get_stock(), -1);

  // An event's shop may give fewer stock entries than items.
  menus::Shop stocked(g, nullptr, {sword, lance, axe}, {}, "buy", std::string("menu_bg_base"), std::vector<int>{2});
  EXPECT_EQ(stocked.get_menu_width(), 168);
  EXPECT_EQ(stocked.get_stock(), 2);
  stocked.decrement_stock();
  EXPECT_EQ(stocked.get_stock(), 1);
  // The row keeps its own copy of the stock for drawing, so a decrement has to change both.
  EXPECT_EQ(static_cast<menu_options::StockValueItemOption&>(stocked.option(0)).stock, 1);
  // Index 2 lies past the end of the stock list. It reads as -1, and the decrement must leave both
  // the list and the row as they are.
  stocked.move_to(2);
  EXPECT_EQ(stocked.get_stock(), -1);
  stocked.decrement_stock();
  EXPECT_EQ(static_cast<menu_options::StockValueItemOption&>(stocked.option(2)).stock, -1);
}

}  // namespace
}  // namespace qv::test
