// List components: icon rows (height from the icon, text placement, the
// sticky narrow font) and header lists (window, scrolling limits, rows
// disabled outside the window, stable sorting).

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/text/text_render.h"
#include "engine/graphics/ui/header_list.h"
#include "engine/graphics/ui/icon_row.h"
#include "engine/graphics/ui/text_test_support.h"
#include "engine/platform/surface_ops.h"

namespace qv::ui_framework {
namespace {

using test::TextComponentTest;

Surface square(int w, int h, Color4 colour = {200, 40, 40, 255}) {
  Surface s = engine::create_surface({w, h}, true);
  engine::fill(s, colour);
  return s;
}

// Red tells the rows apart: row 0 has 10, row 6 has 130. It fits the byte up to row 12 (250); row
// 13 would wrap to 14.
Color4 row_colour(int i) { return {static_cast<std::uint8_t>(20 * i + 10), 100, 200, 255}; }

// Rows 16 pixels high, each filled with its own colour.
std::vector<HeaderList::RowPtr> coloured_rows(int n) {
  std::vector<HeaderList::RowPtr> rows;
  // The names end in the row's index, which the sorting test reads back from the last character.
  for (int i = 0; i < n; ++i) {
    auto row = std::make_shared<UIComponent>("row" + std::to_string(i));
    row->set_size("100%", 16);
    row->set_bg_color(row_colour(i));
    rows.push_back(row);
  }
  return rows;
}

// Builds header lists on the test's clock and scrolls them to rest, so that each test can count
// single scroll steps.
class HeaderListTest : public TextComponentTest {
 protected:
  std::shared_ptr<HeaderList> make(int height, int rows, bool header = true) {
    auto head = header ? std::make_shared<UIComponent>("header") : nullptr;
    if (head) {
      head->set_size("100%", 16);
      head->set_bg_color({255, 255, 255, 255});
    }
    // The list is 64 pixels wide and its height includes the header. It is put on the test's clock
    // before it is returned, because scroll() advances time by stepping that clock.
    auto list = std::make_shared<HeaderList>("h", nullptr, head, coloured_rows(rows), height, 64);
    drive(*list);
    return list;
  }
  // Asks for a scroll down (or up) and lets it run; false when none was queued.
  bool scroll(HeaderList& list, bool down = true) {
    down ? list.scroll_down() : list.scroll_up();
    // This is read before the loop, since is_scrolling() turns false once the scroll has run.
    // Drawing moves the scroll on, and the limit of 20 frames (320 ms) keeps a scroll that never
    // ends from hanging the test.
    const bool queued = list.is_scrolling();
    for (int i = 0; i < 20 && list.is_scrolling(); ++i) {
      clock_.step(16);
      list.to_surf();
    }
    return queued;
  }
  static std::vector<bool> enabled_rows(const HeaderList& list) {
    std::vector<bool> out;
    for (const auto& row : list.scrollable_list().children()) out.push_back(row->enabled());
    return out;
  }
};

TEST_F(HeaderListTest, ScrollsRowByRowUntilTheLastRowsShow) {
  auto list = make(80, 10);
  EXPECT_EQ(list->scrollable_list().height(), 80);
  EXPECT_EQ(list->row_height(), 16);
  // The scrollable part spans all 80 pixels, header included, so it counts 80 / 16 = 5 rows
  // although just 4 show below the header.
  EXPECT_DOUBLE_EQ(list->max_visible_rows(), 5);

  list->to_surf();
  // At the top the first six rows are enabled, one more than the 5 counted as visible. A scroll up
  // from here is not queued.
  EXPECT_EQ(enabled_rows(*list), (std::vector<bool>{true, true, true, true, true, true, false, false, false, false}));
  EXPECT_FALSE(scroll(*list, false));

  // Counts the scrolls that were queued. Six of them put row 6 first, so that rows 6 to 9 fill the
  // 64 pixels below the header; the bound of 20 stops a list that would scroll for ever.
  int scrolls = 0;
  while (scroll(*list) && scrolls < 20) ++scrolls;
  EXPECT_EQ(scrolls, 6);
  EXPECT_DOUBLE_EQ(list->scrolled_index(), 6);
  // The enabled flags are read after this draw, so they describe the window at its final position.
  const Surface picture = list->to_surf();
  EXPECT_EQ(enabled_rows(*list), (std::vector<bool>{false, false, false, false, false, false, true, true, true, true}));
  // Below the 16-pixel header come rows 6 to 9.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(picture.get_at(10, 16 + 16 * k + 8), row_colour(6 + k)) << "row " << 6 + k;

  // Back up one row at a time to the top.
  scrolls = 0;
  while (scroll(*list, false) && scrolls < 20) ++scrolls;
  EXPECT_EQ(scrolls, 6);
  EXPECT_DOUBLE_EQ(list->scrolled_index(), 0);
}

TEST_F(HeaderListTest, HeightThatIsNoMultipleOfTheRowStopsScrollingPastTheLimit) {
  auto list = make(90, 10, false);
  // 90 / 16 gives 5.625 rows, a fraction that is kept. The list still stops after 6 scrolls, at a
  // whole row.
  EXPECT_DOUBLE_EQ(list->max_visible_rows(), 90.0 / 16);
  int scrolls = 0;
  while (scroll(*list) && scrolls < 20) ++scrolls;
  EXPECT_EQ(scrolls, 6);
  EXPECT_DOUBLE_EQ(list->scrolled_index(), 6);
}

TEST_F(HeaderListTest, ListWithoutRowsShowsItsHeaderAlone) {
  auto list = make(80, 0);
  // The header and the inner list are both children, even when the list has no rows.
  ASSERT_EQ(list->children().size(), 2u);
  EXPECT_EQ(list->children()[0]->name(), "header");
  // Without rows there is no height to divide by, so the row height, the scrolled index and the
  // visible count are all 0.
  EXPECT_EQ(list->row_height(), 0);
  EXPECT_DOUBLE_EQ(list->scrolled_index(), 0);
  EXPECT_DOUBLE_EQ(list->max_visible_rows(), 0);
  EXPECT_FALSE(scroll(*list, false));
  EXPECT_TRUE(scroll(*list));  // a scroll of 0 pixels
  EXPECT_EQ(list->scrollable_list().scroll().y, 0);

  // Rows given later replace the empty set, and a null header takes the header out of the
  // children, leaving the inner list as the first child.
  list->set_data_rows(coloured_rows(3));
  EXPECT_EQ(list->scrollable_list().children().size(), 3u);
  list->set_header(nullptr);
  ASSERT_EQ(list->children().size(), 1u);
  EXPECT_EQ(list->children()[0]->name(), "list");
}

TEST_F(HeaderListTest, SortingOrdersShownRowsStablyAndKeepsDataRows) {
  const std::vector<int> keys = {3, 1, 2, 1, 3};
  auto list = make(80, static_cast<int>(keys.size()));
  std::vector<std::string> names;
  for (std::size_t i = 0; i < keys.size(); ++i) names.push_back(list->data_rows()[i]->name());
  // The key is looked up by the last digit of the row's name, which works for up to ten rows.
  list->sort_rows([&](const UIComponent& row) { return keys[static_cast<std::size_t>(row.name().back() - '0')]; });
  std::vector<std::string> shown;
  for (const auto& row : list->scrollable_list().children()) shown.push_back(row->name());
  // Keys 3, 1, 2, 1, 3 sort to rows 1, 3, 2, 0, 4: rows 1 and 3 share key 1, rows 0 and 4 share
  // key 3, and each pair keeps its order. Only the shown children move; data_rows() stays as
  // given.
  EXPECT_EQ(shown, (std::vector<std::string>{"row1", "row3", "row2", "row0", "row4"}));
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(list->data_rows()[i]->name(), names[i]);
}

TEST_F(TextComponentTest, IconRowIsAsTallAsItsIconOrItsHeight) {
  struct Case {
    MetricInput height;
    int icon_height;
    int expected;
  };
  // The taller of the icon and the requested height wins: 20 beats an icon of 16, and "0%" leaves
  // it to the icon. "10%" comes to 16 for this row without a parent, which beats the icon of 8.
  for (const Case& c : {Case{"0%", 16, 16}, Case{20, 16, 20}, Case{"0%", 8, 8}, Case{"10%", 8, 16}}) {
    IconRow row("r", nullptr, 100, c.height, "ab", square(16, c.icon_height), HAlignment::LEFT, "fixture");
    EXPECT_EQ(row.height(), c.expected) << c.icon_height;
  }
  // Without an icon: an empty box as tall as the text line.
  IconRow bare("r", nullptr, 100, "0%", "ab", {}, HAlignment::LEFT, "fixture");
  EXPECT_EQ(bare.icon().width(), 0);
  EXPECT_EQ(bare.icon().height(), 8);
  bare.set_data(std::any(7));
  EXPECT_EQ(std::any_cast<int>(bare.data()), 7);
}

TEST_F(TextComponentTest, IconRowPlacesTextBesideTheIconOrByItsAlignment) {
  IconRow left("r", nullptr, 100, "0%", "ab", square(16, 16), HAlignment::LEFT, "fixture");
  // The text starts right after the 16-pixel icon.
  EXPECT_EQ(left.get_text_topleft(), (Vec2{16, 0}));

  IconRow right("r", nullptr, 100, "0%", "ab", square(16, 16), HAlignment::RIGHT, "fixture");
  // The text line is one pixel wider than its text, so "ab" takes 10 + 1 pixels and starts at 100
  // - 11 = 89.
  EXPECT_EQ(right.get_text_topleft(), (Vec2{100.0 - (text_width("fixture", "ab") + 1), 0}));
  const Surface picture = right.to_surf();
  EXPECT_EQ(picture.get_at(0, 0), (Color4{200, 40, 40, 255}));  // the icon stays at the left
}

TEST_F(TextComponentTest, IconRowSwitchesToTheNarrowFontForGood) {
  // Eight letters of 5 pixels make a line of 41, and with the icon 57, which fits in 100.
  IconRow row("r", nullptr, 100, "0%", "abcdefgh", square(16, 16), HAlignment::LEFT, "fixture");
  row.to_surf();
  EXPECT_EQ(row.text().text_props().font_name, "fixture");
  row.set_max_width(50);  // 16 + 41 no longer fits
  row.to_surf();
  EXPECT_EQ(row.text().text_props().font_name, "narrow");
  // "a" would fit in the first font again (16 + 6), but the row does not switch back.
  row.set_text("a");
  row.to_surf();
  EXPECT_EQ(row.text().text_props().font_name, "narrow");

  // The new icon takes the old one's place as first child; it is not added as a third.
  row.set_icon(square(8, 8));
  ASSERT_EQ(row.children().size(), 2u);
  EXPECT_EQ(row.children()[0]->width(), 8);
}

}  // namespace
}  // namespace qv::ui_framework
