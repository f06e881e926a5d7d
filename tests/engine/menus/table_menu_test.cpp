// The grid table: its grid queries, wrapping and held moves by column,
// reading-order moves left and right, the objective mode's five-row steps
// and headings, the unit mode's width and cell shift, and the window kept
// from frame to frame.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "utilities/cosmetic_random.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/menus/menu_fixture.h"
#include "engine/menus/table_menu.h"
#include "engine/objects/level_object.h"
#include "engine/platform/surface_ops.h"
#include "harness/same_pixels.h"
#include "harness/text_recorder.h"

namespace qv::test {
namespace {

using menus::MenuPlacement;
using menus::Table;

// Small grids of numbered texts are moved through, and the current index and scroll are read back
// after each step. Entries fill the grid row by row, so an index is row x columns + column, and
// the last row may be partly empty. The pair given to a table is the rows in sight and the
// columns; entries beyond those rows are reached by scrolling. Modes are set after construction
// and change the steps, width and cell places. The last test compares whole drawn frames instead
// of numbers.
class TableMenuTest : public MenuTest {
 protected:
  std::unique_ptr<Table> table(int count, int rows, int columns) {
    return std::make_unique<Table>(g, nullptr, texts(count), std::pair{rows, columns}, MenuPlacement::at(4, 60));
  }
};

TEST_F(TableMenuTest, GridQueriesAndColumnMovesOfAPartialLastRow) {
  // Five entries in two columns lie as 0 1 / 2 3 / 4, so column 0 ends at row 2, column 1 at row
  // 1, and row 2 has only its first cell.
  auto menu = table(5, 3, 2);
  EXPECT_EQ(menu->_get_bottom(0), 2);
  EXPECT_EQ(menu->_get_bottom(1), 1);
  EXPECT_EQ(menu->_get_right(2), 0);
  EXPECT_EQ(menu->_get_right(0), 1);
  EXPECT_FALSE(menu->_exists(2, 1));
  EXPECT_FALSE(menu->_exists(0, 2));

  // Index 3 is row 1 of column 1, the last filled cell there, although column 0 goes one row
  // deeper.
  menu->move_to(3);
  EXPECT_FALSE(menu->move_down(false)) << "held: stays at the bottom of column 1";
  EXPECT_EQ(menu->get_current_index(), 3);
  EXPECT_TRUE(menu->move_down(true)) << "fresh: wraps to the top of the column";
  EXPECT_EQ(menu->get_current_index(), 1);

  // Three rows of entries with two in sight: wrapping up from index 0 lands on 4 in row 2, and
  // scroll 1 brings rows 1 and 2 into view.
  auto two_rows = table(5, 2, 2);
  EXPECT_TRUE(two_rows->move_up(true));
  EXPECT_EQ(two_rows->get_current_index(), 4);
  EXPECT_EQ(two_rows->get_scroll(), 1);
}

TEST_F(TableMenuTest, LeftAndRightMoveInReadingOrderWithoutWrapping) {
  auto menu = table(5, 3, 2);
  struct Step {
    bool right;
    int from;
    int to;
  };
  for (const Step& s : {Step{true, 4, 4}, Step{true, 1, 2}, Step{false, 0, 0}, Step{false, 2, 1},
                        Step{true, 0, 1}}) {
    // The index is set directly, so each step starts from its own place and one table serves them
    // all.
    menu->current_index = s.from;
    if (s.right) menu->move_right();
    else menu->move_left();
    EXPECT_EQ(menu->get_current_index(), s.to) << (s.right ? "right from " : "left from ") << s.from;
  }
}

TEST_F(TableMenuTest, OneColumnScrollsOneRowAheadOfTheCurrentRow) {
  // Nine moves take ten entries from 0 to 9 without a wrap. Row 5 already shows at scroll 0, yet
  // reaching it scrolls to 1 so that row 6 is seen; the scroll ends at 10 - 6 = 4.
  auto menu = table(10, 6, 1);
  std::vector<std::pair<int, int>> seen;
  for (int i = 0; i < 9; ++i) {
    menu->move_down(true);
    seen.emplace_back(menu->get_current_index(), menu->get_scroll());
  }
  EXPECT_EQ(seen[3], (std::pair{4, 0}));
  EXPECT_EQ(seen[4], (std::pair{5, 1}));
  EXPECT_EQ(seen[8], (std::pair{9, 4}));
}

TEST_F(TableMenuTest, TheObjectiveModeMovesFiveRowsAndIs120Wide) {
  auto menu = table(12, 6, 1);
  menu->set_mode("objective_menu");
  EXPECT_EQ(menu->get_menu_width(), 120);
  // The steps follow on from one another. From 5 the next is 10, where the scroll is held at 12 -
  // 6 = 6; 15 would pass the end, so the move wraps to 0.
  const std::vector<std::pair<int, int>> expected = {{5, 5}, {10, 6}, {0, 0}};
  for (const auto& [index, scroll] : expected) {
    EXPECT_TRUE(menu->move_down(true));
    EXPECT_EQ(menu->get_current_index(), index);
    EXPECT_EQ(menu->get_scroll(), scroll);
  }
  EXPECT_TRUE(menu->move_up(true));
  EXPECT_EQ(menu->get_current_index(), 11);
  EXPECT_EQ(menu->get_scroll(), 6);
}

TEST_F(TableMenuTest, TheObjectiveModeWritesBothHeadingsOverTheFirstRowOnly) {
  // The text opens with a comma, so split at commas its first part is empty, like the first row
  // given to the table.
  g.level()->objective.win = ",Seize the gate,Rout the enemy";
  auto menu = std::make_unique<Table>(g, nullptr, MenuValues{std::string(), std::string("Seize the gate"),
                                                             std::string("Rout the enemy"), std::string(),
                                                             std::string("Alden dies")},
                                      std::pair{6, 1}, MenuPlacement::at(4, 60));
  menu->set_mode("objective_menu");
  Surface surf = engine::create_surface({240, 160}, true);
  // Made before the draw, since it gathers texts as they are drawn. From here the name hides the
  // texts() helper.
  TextRecorder texts;
  menu->draw(surf);
  ASSERT_TRUE(texts.find("Win Conditions"));
  EXPECT_EQ(texts.find("Win Conditions")->topleft, (engine::Point{8, 64}));
  EXPECT_EQ(texts.find("Loss Conditions")->topleft, (engine::Point{8, 96 + 32}));
  EXPECT_EQ(texts.find("Alden dies")->topleft, (engine::Point{9, 128}));
  EXPECT_EQ(texts.texts().size(), 2u + 5u) << "two headings and the five rows, the empty ones included";
}

TEST_F(TableMenuTest, UnitModeWidensTheMenuAndShiftsEveryCell) {
  const auto alden = add_unit("Alden", "player", Point{1, 1});
  const auto brenna = add_unit("Brenna", "player", Point{2, 1});
  Table menu(g, nullptr, MenuValues{alden, brenna}, {3, 2}, MenuPlacement::at(4, 60));
  menu.set_mode("unit");
  // Unit rows are 64 wide.
  EXPECT_EQ(menu.get_menu_width(), 160);
  const std::vector<menus::RowRect> rects = menu.get_rects();
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0].rect.x, 4 + 16);
  EXPECT_EQ(rects[1].rect.x, 4 + 64 + 16);
}

// The window is cut from its base's pieces once, so a base whose pieces
// vary ("menu_bg_parchment") shows the same ones frame after frame; a new
// size or look cuts it again, as a table made with it would.
TEST_F(TableMenuTest, TheWindowKeepsItsPiecesUntilItsSizeOrLookChanges) {
  load_demo_fonts();
  sprites().load_sprites(source_dir() / "assets" / "sprites");
  sprites().load_images();
  const auto parchment = [&] {
    // Twelve texts fill the three rows of four exactly, so no cell is empty and nothing needs
    // scrolling.
    return std::make_unique<Table>(g, nullptr, texts(12), std::pair{3, 4}, MenuPlacement::at(4, 60),
                                   std::string("menu_bg_parchment"));
  };
  // A frame drawn with the decorations' generator seeded so: pieces cut
  // now depend on the seed.
  const auto drawn = [](Table& menu, std::uint32_t seed) {
    Surface screen = engine::create_surface({240, 160}, false);
    // Seeded right before the draw, so equal frames under different seeds mean that no pieces were
    // cut again.
    seed_cosmetic_random(seed);
    menu.draw(screen);
    return screen;
  };
  struct Change {
    const char* what;
    // Run on two tables, the one already drawn and a new one, so it must have the same effect on
    // both.
    std::function<void(Table&)> apply;
  };
  const std::vector<Change> changes{
      {"32 pixels wider", [](Table& menu) { menu.set_mode("unit"); }},
      {"another base", [](Table& menu) { menu.background = "menu_bg_base"; }},
      {"a shimmer", [](Table& menu) { menu.shimmer = 2; }},
      {"the small gem", [](Table& menu) { menu.gem = menus::Gem::SMALL; }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    auto menu = parchment();
    const Surface first = drawn(*menu, 1);
    EXPECT_TRUE(same_pixels(drawn(*menu, 2), first)) << "the next frame shows the same pieces";
    c.apply(*menu);
    // This table has not been drawn yet, so its first frame cuts the window with seed 3, just as
    // the changed table must. Drawing it earlier would spoil the comparison.
    auto made_so = parchment();
    c.apply(*made_so);
    const Surface changed = drawn(*menu, 3);
    EXPECT_FALSE(same_pixels(changed, first));
    EXPECT_TRUE(same_pixels(changed, drawn(*made_so, 3)));
    // Another seed after the change shows that the newly cut window is kept in its turn.
    EXPECT_TRUE(same_pixels(drawn(*menu, 4), changed));
  }
}

}  // namespace
}  // namespace qv::test
