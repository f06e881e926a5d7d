/*
 * Checks where children end up inside a parent: free layout, lists in both directions, culling
 * against the visible window, and the fallbacks for layouts that are not handled. Children are
 * added to a parent, its layout handler generates one optional position per child, and the tests
 * compare these by child index; an empty entry means the child was culled. Unless a size is set,
 * parents fill the 240 x 160 window, which is where the numbers in the sums come from. The last
 * test covers the nine-way alignment helpers, which place a box without any component.
 */
#include "engine/graphics/ui/ui_layout_handler.h"

#include <gtest/gtest.h>

#include "engine/graphics/ui/ui_align.h"
#include "engine/graphics/ui/ui_component.h"
#include "engine/graphics/ui/ui_test_support.h"
#include "harness/log_capture.h"

namespace qv::ui_framework {
namespace {

using test::sized;

// Culling is off by default here, so that placement tests get a position even for a child outside
// the window. An index past the last child throws from at() and fails the test.
std::optional<Vec2> position_of(UIComponent& parent, std::size_t index, bool no_cull = true) {
  return parent.layout_handler().generate_child_positions(no_cull).at(index);
}

TEST(UILayoutTest, FreeLayoutPlacesByAlignmentMarginsAndOffset) {
  UIComponent parent("parent");
  auto centred = sized("centred", 101, 41);
  centred->set_h_alignment(HAlignment::CENTER);
  centred->set_v_alignment(VAlignment::CENTER);
  auto corner = sized("corner", 20, 10);
  corner->set_h_alignment(HAlignment::RIGHT);
  corner->set_v_alignment(VAlignment::BOTTOM);
  corner->set_margin(4, 4, 4, 4);
  auto shifted = sized("shifted", 10, 10);
  shifted->set_margin(3, 0, 2, 0);
  shifted->set_offset(5, 5);
  auto unaligned = sized("unaligned", 10, 10);
  unaligned->set_h_alignment(HAlignment::NONE);
  unaligned->set_v_alignment(VAlignment::NONE);
  unaligned->set_margin(7, 7, 7, 7);
  for (auto& child : {centred, corner, shifted, unaligned}) parent.add_child(child);

  // Free layout keeps halves: (240 - 101) / 2 = 69.5 and (160 - 41) / 2 = 59.5. The corner child
  // sits its margin away from the far edges, at 240 - 20 - 4 = 216 and 160 - 10 - 4 = 146. For the
  // shifted one margin and offset add up, 3 + 5 and 2 + 5. With alignment NONE margins have no
  // effect.
  EXPECT_EQ(position_of(parent, 0), (Vec2{69.5, 59.5}));
  EXPECT_EQ(position_of(parent, 1), (Vec2{216, 146}));
  EXPECT_EQ(position_of(parent, 2), (Vec2{8, 7}));
  EXPECT_EQ(position_of(parent, 3), (Vec2{0, 0}));
}

TEST(UILayoutTest, PaddingMovesAlignedChildrenButNotCentredOnes) {
  UIComponent parent("parent");
  parent.set_padding(10, 6, 4, 8);
  auto left_top = sized("a", 20, 10);
  auto right_bottom = sized("b", 20, 10);
  right_bottom->set_h_alignment(HAlignment::RIGHT);
  right_bottom->set_v_alignment(VAlignment::BOTTOM);
  auto centred = sized("c", 20, 10);
  centred->set_h_alignment(HAlignment::CENTER);
  centred->set_v_alignment(VAlignment::CENTER);
  for (auto& child : {left_top, right_bottom, centred}) parent.add_child(child);

  // Right and bottom padding are taken off the far edges: 240 - 20 - 6 = 214 and 160 - 10 - 8 =
  // 142. Centring uses the full size, so the uneven padding does not move the third child from
  // (240 - 20) / 2 = 110 and (160 - 10) / 2 = 75.
  EXPECT_EQ(position_of(parent, 0), (Vec2{10, 4}));
  EXPECT_EQ(position_of(parent, 1), (Vec2{214, 142}));
  EXPECT_EQ(position_of(parent, 2), (Vec2{110, 75}));
}

TEST(UILayoutTest, ColumnsAndRowsRunFromThePaddingAndIgnoreOffsets) {
  UIComponent column("column");
  column.set_layout(UILayoutType::LIST);
  column.set_list_style(ListLayoutStyle::COLUMN);
  column.set_padding(0, 0, 2, 0);
  for (const char* name : {"a", "b", "c"}) {
    auto row = sized(name, 50, 16);
    row->set_margin(0, 0, 1, 1);
    row->set_offset(5, 5);
    column.add_child(row);
  }
  const auto& in_column = column.layout_handler().generate_child_positions(true);
  // The first row starts at padding 2 plus margin 1. Each further row is 1 + 16 + 1 = 18 lower,
  // and the offset of 5 shows up on neither axis.
  EXPECT_EQ(in_column[0], (Vec2{0, 3}));
  EXPECT_EQ(in_column[1], (Vec2{0, 21}));
  EXPECT_EQ(in_column[2], (Vec2{0, 39}));

  UIComponent row("row");
  row.set_layout(UILayoutType::LIST);
  row.set_padding(3, 0, 0, 0);
  auto first = sized("first", 10, 16);
  first->set_margin(1, 2, 0, 0);
  auto second = sized("second", 10, 16);
  second->set_v_alignment(VAlignment::BOTTOM);
  row.add_child(first);
  row.add_child(second);
  // No list style is set here, and the children run as a row. The second starts at 4 + 10 + 2 =
  // 16, after the first one's width and right margin. Across the row alignment still counts, so
  // the bottom child is at 160 - 16 = 144.
  EXPECT_EQ(position_of(row, 0), (Vec2{4, 0}));
  EXPECT_EQ(position_of(row, 1), (Vec2{16, 144}));
}

TEST(UILayoutTest, ReversedListsTakeTheLastChildFirst) {
  UIComponent column("column");
  column.set_layout(UILayoutType::LIST);
  column.set_list_style(ListLayoutStyle::COLUMN_REVERSE);
  for (const char* name : {"first", "middle", "last"}) column.add_child(sized(name, 30, 10));
  const auto& positions = column.layout_handler().generate_child_positions(true);
  // Reversing changes the order of placing, not the indexing: entry 2 still belongs to the child
  // added last, which now comes first.
  EXPECT_EQ(positions[2], (Vec2{0, 0}));
  EXPECT_EQ(positions[1], (Vec2{0, 10}));
  EXPECT_EQ(positions[0], (Vec2{0, 20}));

  column.set_list_style(ListLayoutStyle::ROW_REVERSE);
  EXPECT_EQ(position_of(column, 2), (Vec2{0, 0}));
  EXPECT_EQ(position_of(column, 0), (Vec2{60, 0}));
}

TEST(UILayoutTest, ChildrenWhollyOutsideTheWindowAreLeftOutUnlessCullingIsOff) {
  UIComponent parent("parent");
  auto child = sized("child", 20, 10);
  parent.add_child(child);
  struct Case {
    const char* label;
    int offset_x, offset_y;
    bool placed;
  };
  // A child that only touches an edge is kept. At -20 its right edge lies on 0 and it is placed;
  // at -21 it ends at -1 and is left out. The limits on the other sides are 240, 160 and, for the
  // height of 10, -10.
  const Case cases[] = {
      {"right edge touching the left edge", -20, 0, true},
      {"one pixel further left", -21, 0, false},
      {"left edge touching the right edge", 240, 0, true},
      {"one pixel past the right edge", 241, 0, false},
      {"one pixel below", 0, 161, false},
      {"one pixel above", 0, -11, false},
  };
  for (const Case& c : cases) {
    child->set_offset(c.offset_x, c.offset_y);
    EXPECT_EQ(position_of(parent, 0, false).has_value(), c.placed) << c.label;
    EXPECT_TRUE(position_of(parent, 0, true).has_value()) << c.label;
  }

  // The parent's overflow widens the window; its scroll moves it.
  child->set_offset(-21, 0);
  // One pixel of left overflow moves the window's edge to -1, just where the child at -21 ends.
  parent.set_overflow(1, 0, 0, 0);
  EXPECT_TRUE(position_of(parent, 0, false).has_value());
  parent.set_overflow(0, 0, 0, 0);
  child->set_offset(245, 0);
  parent.set_width(300);  // visible width stays 240: the window caps it
  // Scrolled by 10, the window reaches from 10 to 250, so a child at 245 is inside; unscrolled it
  // would lie past 240.
  parent.set_scroll(10, 0);
  EXPECT_TRUE(position_of(parent, 0, false).has_value());
}

TEST(UILayoutTest, CullingAnswersAreKeptForTheMostRecent128Queries) {
  UIComponent parent("parent");
  UILayoutHandler& handler = parent.layout_handler();
  // All 200 positions differ, so each is a new query, yet only 128 answers are kept. A box
  // starting at 100 still touches the 100 wide window, hence culling begins at 101.
  for (int x = 0; x < 200; ++x)
    EXPECT_EQ(handler.should_cull({double(x), 0}, {10, 10}, {}, {100, 100}, {0, 0}, {}), x > 100);
  EXPECT_EQ(handler.cull_memo_size(), 128u);
}

TEST(UILayoutTest, GridLayoutsAndUnknownListStylesLogOnceAndFallBack) {
  qv::test::LogCapture log;
  UIComponent grid("grid");
  grid.set_layout(UILayoutType::GRID);
  auto child = sized("child", 20, 10);
  child->set_offset(5, 6);
  grid.add_child(child);
  // A grid is laid out like the free layout, offset included. Asking twice shows that the error is
  // logged the first time only.
  EXPECT_EQ(position_of(grid, 0), (Vec2{5, 6}));
  EXPECT_EQ(position_of(grid, 0), (Vec2{5, 6}));
  EXPECT_EQ(log.count(LogLevel::Error), 1u);

  log.clear();
  UIComponent list("odd list");
  list.set_layout(UILayoutType::LIST);
  // No case of the enum is meant by this value; it stands for a style the handler does not know.
  list.set_list_style(static_cast<ListLayoutStyle>(7));
  list.add_child(sized("a", 20, 10));
  list.add_child(sized("b", 20, 10));
  EXPECT_EQ(position_of(list, 1), (Vec2{20, 0}));  // laid out as a row
  position_of(list, 1);
  ASSERT_EQ(log.count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.contains("Unrecognized or unset ListLayoutStyle in component odd list"));
}

TEST(UIAlignTest, NineWayAlignmentsSplitAndPlaceBoxes) {
  struct Case {
    Alignments align;
    HAlignment h;
    VAlignment v;
    Point box_100x40;
  };
  const Case cases[] = {
      {Alignments::TOP_LEFT, HAlignment::LEFT, VAlignment::TOP, {4, 2}},
      {Alignments::TOP, HAlignment::CENTER, VAlignment::TOP, {70, 2}},
      {Alignments::TOP_RIGHT, HAlignment::RIGHT, VAlignment::TOP, {136, 2}},
      {Alignments::LEFT, HAlignment::LEFT, VAlignment::CENTER, {4, 60}},
      {Alignments::CENTER, HAlignment::CENTER, VAlignment::CENTER, {70, 60}},
      {Alignments::RIGHT, HAlignment::RIGHT, VAlignment::CENTER, {136, 60}},
      {Alignments::BOT_LEFT, HAlignment::LEFT, VAlignment::BOTTOM, {4, 118}},
      {Alignments::BOT, HAlignment::CENTER, VAlignment::BOTTOM, {70, 118}},
      {Alignments::BOT_RIGHT, HAlignment::RIGHT, VAlignment::BOTTOM, {136, 118}},
  };
  // The table implies default margins of 4 at the sides and 2 at top and bottom: right is 240 -
  // 100 - 4 = 136 and bottom is 160 - 40 - 2 = 118, while centred boxes ignore them.
  for (const Case& c : cases) {
    EXPECT_EQ(convert_align(c.align), std::pair(c.h, c.v)) << static_cast<int>(c.align);
    EXPECT_EQ(calc_align({100, 40}, c.align), c.box_100x40) << static_cast<int>(c.align);
  }
  EXPECT_EQ(convert_align(static_cast<Alignments>(42)), std::nullopt);
  // Unlike free layout, calc_align() returns whole pixels, so 69.5 becomes 70. With an explicit
  // area and margins the corner is 100 - 20 - 2 = 78 and 50 - 20 - 4 = 26.
  EXPECT_EQ(calc_align({101, 41}, Alignments::CENTER).x, 70);
  EXPECT_EQ(calc_align({20, 20}, Alignments::BOT_RIGHT, 100, 50, {1, 2, 3, 4}), (Point{78, 26}));
}

}  // namespace
}  // namespace qv::ui_framework
