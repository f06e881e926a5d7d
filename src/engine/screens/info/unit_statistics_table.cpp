/*
 * Lays every page's columns side by side in one wide strip and shows a window of PAGE_WIDTH onto
 * it. The constructor turns each column description into a header list with one row per unit;
 * paging slides the strip sideways, while row scrolling and sorting go to all lists alike.
 * headers_, columns_, lefts_ and table_ run in parallel, one entry per column, and outside callers
 * number the columns from 1.
 */
#include "engine/screens/info/unit_statistics_table.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/graphics/text/text_render.h"
#include "engine/graphics/ui/icon_row.h"
#include "engine/graphics/ui/premade_animations.h"
#include "engine/objects/unit_object.h"

namespace qv {

namespace {

using ui_framework::HeaderList;
using ui_framework::IconRow;

constexpr int STATISTICS_ROW_HEIGHT = 16;
constexpr double PAGE_SLIDE_MS = 250;

// Whole pixels, rounded down: of a 150-pixel page, 16 percent is 24 pixels and 30 percent is 45.
int pixel_width(const Column& column) { return column.width * UnitStatisticsTable::PAGE_WIDTH / 100; }

// A cell's text and font inside its column: as given when it fits, else
// in the narrow face of the same colour, else shortened there with a full
// stop, so that no letter is cut at the column's edge.
constexpr int CELL_PADDING = 4;
// A 24-pixel column leaves 20 for text. The narrow face keeps the colour suffix, so "text-blue"
// becomes "narrow-blue"; a font not starting with "text" has no narrow form here and stays.
std::pair<std::string, std::string> fitted_cell(std::string text, const std::string& font, int width) {
  const int room = width - CELL_PADDING;
  if (text_width(font, text) <= room) return {std::move(text), font};
  const std::string narrow = font.rfind("text", 0) == 0 ? "narrow" + font.substr(4) : font;
  if (text_width(narrow, text) <= room) return {std::move(text), narrow};
  while (!text.empty() && text_width(narrow, text + ".") > room) {
    text.pop_back();
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
  }
  return {text + ".", narrow};
}

// An empty surface becomes an input without an icon, instead of an icon with nothing in it.
ui_framework::IconInput icon_input(const Surface& icon) {
  return icon ? ui_framework::IconInput(icon) : ui_framework::IconInput();
}

}  // namespace

UnitStatisticsTable::UnitStatisticsTable(const Database& database, std::vector<std::shared_ptr<UnitObject>> units,
                                         int height)
    : UIComponent("statistics"), pages_(get_formatted_stat_pages(database)) {
  set_layout(ui_framework::UILayoutType::LIST);
  set_list_style(ui_framework::ListLayoutStyle::ROW);
  int left = 0;
  for (const StatPage& page : pages_) {
    int used = 0;
    for (std::size_t k = 0; k < page.columns.size(); ++k) {
      const Column& column = page.columns[k];
      const int width = pixel_width(column);
      auto header = std::make_shared<IconRow>(column.stat_name, nullptr, width, STATISTICS_ROW_HEIGHT, column.stat_name,
                                              icon_input(column.header_icon), column.header_align, "text");
      std::vector<HeaderList::RowPtr> rows;
      for (const auto& unit : units) {
        // Text, font and icon are worked out here once per cell; the row keeps them, so later
        // changes to a unit do not reach it.
        auto [text, font] = fitted_cell(column.get_stat(*unit), column.font_for(*unit), width);
        // The row is named after the unit's nid, which sort_rows() uses to find its place.
        rows.push_back(std::make_shared<IconRow>(unit->nid, nullptr, width, STATISTICS_ROW_HEIGHT, std::move(text),
                                                 icon_input(column.icon_for(*unit)), column.header_align,
                                                 std::move(font)));
      }
      auto list = std::make_shared<HeaderList>(column.stat_name, this, header, std::move(rows), height, width);
      list->set_overflow(0, 0, 0, 0);
      used += width;
      // The last column of a page fills the page.
      if (k + 1 == page.columns.size()) list->set_margin(0, PAGE_WIDTH - used, 0, 0);
      headers_.push_back(header);
      // Points into pages_, so pages_ must not be changed once the columns are built.
      columns_.push_back(&column);
      lefts_.push_back(left);
      left += width;
      table_.push_back(std::move(list));
    }
    // Skips the page's unused rest, so each page starts at a multiple of PAGE_WIDTH. "Character"
    // uses 45 + 4 x 24 = 141 pixels of 150; the 9 left over put the next page at 150.
    left += PAGE_WIDTH - used;
  }
  // The full size covers all pages while the maximum width limits the view to one; the difference
  // is the range scroll_right() can travel.
  set_size(std::max(PAGE_WIDTH, left), height);
  set_max_width(PAGE_WIDTH);
  set_overflow(0, 0, 0, 0);
  for (const auto& list : table_) add_child(list);
}

std::vector<int> UnitStatisticsTable::col_indices_for_page(int page) const {
  // Numbers run on across pages: the five "Character" columns are 1 to 5, so the next page begins
  // at 6. A page out of range gives an empty list.
  int number = 1;
  for (int p = 0; p < page && p < get_num_pages(); ++p) number += static_cast<int>(pages_[p].columns.size());
  std::vector<int> numbers;
  if (page < 0 || page >= get_num_pages()) return numbers;
  for (std::size_t k = 0; k < pages_[page].columns.size(); ++k) numbers.push_back(number + static_cast<int>(k));
  return numbers;
}

int UnitStatisticsTable::num_cols_in_current_page() const {
  return static_cast<int>(pages_.at(static_cast<std::size_t>(page_)).columns.size());
}

int UnitStatisticsTable::get_cursor_draw_position_horizontal(int number) {
  // `number` counts from 1; 0, the name column, lies outside this table and would make at() throw.
  const auto at = static_cast<std::size_t>(number - 1);
  int x = lefts_.at(at);
  // A titled column puts the cursor at its header text, one with only an icon at its left edge.
  // Subtracting the scroll turns strip positions into view positions: a column at 150 is at 0 once
  // its page shows.
  if (!columns_[at]->stat_name.empty()) {
    x += static_cast<int>(headers_[at]->get_text_topleft().x);
  }
  return x - scroll().x;
}

Surface UnitStatisticsTable::to_surf_view(bool no_cull, bool should_not_cull_on_redraw) {
  const int from = scroll().x;
  for (std::size_t k = 0; k < table_.size(); ++k) {
    HeaderList& column = *table_[k];
    // Columns wholly outside the window are switched off before the base class draws; during a
    // slide, parts of both pages overlap it and stay on. One that merely touches the edge counts
    // as outside.
    const bool shows = lefts_[k] < from + PAGE_WIDTH && lefts_[k] + column.width() > from;
    if (shows != column.enabled()) shows ? column.enable() : column.disable();
  }
  return UIComponent::to_surf_view(no_cull, should_not_cull_on_redraw);
}

void UnitStatisticsTable::slide_to(int x) {
  const Point now = scroll();
  queue_animation({ui_framework::component_scroll_anim({now.x, now.y}, {x, now.y}, PAGE_SLIDE_MS)});
}

void UnitStatisticsTable::scroll_left() {
  // page_ changes at once while the view follows over 250 ms. The target is one page from the
  // present scroll, so a call must start at a page's edge to end on one.
  page_ = std::max(0, page_ - 1);
  slide_to(std::max(0, scroll().x - PAGE_WIDTH));
}

void UnitStatisticsTable::scroll_right() {
  page_ = std::min(get_num_pages() - 1, page_ + 1);
  slide_to(std::min(twidth() - PAGE_WIDTH, scroll().x + PAGE_WIDTH));
}

void UnitStatisticsTable::scroll_up() {
  // Lists on hidden pages scroll too, so the rows still line up with the names after paging.
  for (const auto& list : table_) list->scroll_up();
}

void UnitStatisticsTable::scroll_down() {
  for (const auto& list : table_) list->scroll_down();
}

void UnitStatisticsTable::sort_rows(const std::vector<std::string>& unit_nids) {
  std::unordered_map<std::string, std::size_t> place;
  for (std::size_t i = 0; i < unit_nids.size(); ++i) place.emplace(unit_nids[i], i);
  const auto key = [&place](const UIComponent& row) {
    const auto found = place.find(row.name());
    // A row whose unit is not listed gets a place past the end, behind the listed ones.
    return found == place.end() ? place.size() : found->second;
  };
  for (const auto& list : table_) list->sort_rows(key);
}

}  // namespace qv
