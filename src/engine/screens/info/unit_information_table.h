#pragma once
// UnitInformationTable: the unit overview's table, 232 x 120 pixels: the
// name column (a header "Name" over one row per unit) beside the paged
// statistics area, with the cursor, the page arrows and the scroll bar.
//
// The cursor (x, y): y = 0 is the header row, y = 1 .. units the unit rows;
// x = 0 is "Name", x = 1 .. columns the statistics columns. "Name" sits
// between pages: RIGHT from a page's last column pages right onto "Name",
// LEFT from a page's first column lands on "Name", LEFT again pages left
// onto the previous page's last column. Six unit rows show; the rows
// scroll together in 125 ms when the cursor would leave the fifth row going
// down or the second going up, and a move that would need a scroll while
// one plays is refused, so rows and cursor never drift apart.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/ui/header_list.h"
#include "engine/graphics/widgets/scroll_arrow.h"
#include "engine/graphics/widgets/scroll_bar.h"
#include "engine/platform/pixel_types.h"
#include "engine/screens/info/unit_menu_columns.h"
#include "utilities/types.h"

namespace qv {

struct Services;
class UnitObject;
class UnitStatisticsTable;

// What the cursor is on: a unit row (`unit`), or a header with its title
// and the key its rows sort by.
struct CursorHover {
  std::shared_ptr<UnitObject> unit;
  std::string title;
  std::function<SortKey(UnitObject&)> key;
};

class UnitInformationTable final : public ui_framework::UIComponent {
 public:
  static constexpr engine::Size SIZE{232, 120};
  static constexpr int VISIBLE_ROWS = 6;
  static constexpr int NAME_WIDTH = 69;  // 30 % of the table

  // `topleft` is where draw() puts the table on the screen.
  UnitInformationTable(const Services& services, std::vector<std::shared_ptr<UnitObject>> units,
                       engine::Point topleft);
  ~UnitInformationTable() override;

  // "UP", "DOWN", "LEFT" or "RIGHT": true when the cursor moved without
  // being clamped. A refused move changes nothing but an arrow's pulse.
  bool move_cursor(std::string_view direction);
  CursorHover cursor_hover() const;
  // Moves every row to its unit's place in `units`; cursor and scrolls stay.
  void sort_data(std::vector<std::shared_ptr<UnitObject>> units);

  int get_page_num() const;
  int get_num_pages() const;
  const std::string& get_page_title() const;
  void scroll_up();
  void scroll_down();
  void scroll_left();
  void scroll_right();
  // The upper bounds of the cursor: (statistics columns, units).
  Point table_size() const;
  Point cursor_pos() const { return cursor_pos_; }
  // The name rows scrolled out of sight (fractional while scrolling).
  double scrolled_rows() const;
  const std::vector<std::shared_ptr<UnitObject>>& data() const { return data_; }
  const UnitStatisticsTable& statistics() const { return *stats_; }
  const ui_framework::HeaderList& name_list() const { return *name_list_; }

  // Its map sprites animate: it is drawn anew every frame.
  bool should_redraw() const override { return true; }
  // Draws the table, its map sprites, cursor, arrows and bar on the screen.
  void draw(Surface& surf);

 private:
  void place_highlight();
  const Surface& highlight(int whiteness_step);

  std::vector<std::shared_ptr<UnitObject>> data_;
  engine::Point topleft_;
  Point cursor_pos_{0, 0};
  std::shared_ptr<ui_framework::HeaderList> name_list_;
  std::shared_ptr<UnitStatisticsTable> stats_;
  widgets::ScrollArrow left_arrow_;
  widgets::ScrollArrow right_arrow_;
  widgets::ScrollBar scroll_bar_;
  std::vector<Surface> highlights_;  // by whiteness step, made on first use
  Surface hand_;
};

}  // namespace qv
