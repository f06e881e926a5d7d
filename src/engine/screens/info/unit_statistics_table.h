#pragma once
// UnitStatisticsTable: the paged statistics area of the unit overview.
// Every page's columns sit side by side, each page exactly 150 pixels wide
// (the last column of a page takes the rest as its right margin); the area
// shows one page and slides between pages in 250 ms. Each column is a
// header list of the units' values, its rows named after their units'
// nids so that sorting can move them. Columns are numbered across all
// pages from 1; number 0 is the name column beside the area.

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/ui/header_list.h"
#include "engine/graphics/ui/icon_row.h"
#include "engine/screens/info/unit_menu_columns.h"

namespace qv {

class Database;
class UnitObject;

class UnitStatisticsTable final : public ui_framework::UIComponent {
 public:
  static constexpr int PAGE_WIDTH = 150;

  UnitStatisticsTable(const Database& database, std::vector<std::shared_ptr<UnitObject>> units, int height);

  // The numbers of page p's columns, consecutive.
  std::vector<int> col_indices_for_page(int page) const;
  int num_cols_total() const { return static_cast<int>(columns_.size()); }
  int num_cols_in_current_page() const;
  // The column numbered i + 1.
  const Column& get_column_format_by_index(int i) const { return *columns_.at(static_cast<std::size_t>(i)); }
  // Where the hand points at column `number`'s title: its left edge in the
  // area, plus the title's offset in its header when there is a title,
  // less the area's scroll.
  int get_cursor_draw_position_horizontal(int number);

  bool is_scrolling() const { return is_animating(); }
  // The page changes at once; the area slides one page over 250 ms.
  void scroll_left();
  void scroll_right();
  void scroll_up();
  void scroll_down();
  // Orders every column's rows as the units' nids are ordered.
  void sort_rows(const std::vector<std::string>& unit_nids);

  // Draws only the columns that show (wholly or in part) in the window.
  Surface to_surf_view(bool no_cull = false, bool should_not_cull_on_redraw = true) override;

  int get_page_num() const { return page_; }
  int get_num_pages() const { return static_cast<int>(pages_.size()); }
  const std::string& get_page_title() const { return pages_.at(static_cast<std::size_t>(page_)).title; }
  const std::vector<std::shared_ptr<ui_framework::HeaderList>>& table() const { return table_; }

 private:
  void slide_to(int x);

  std::vector<StatPage> pages_;
  int page_ = 0;
  std::vector<const Column*> columns_;  // into pages_, in number order
  std::vector<int> lefts_;              // each column's left edge in the area
  std::vector<std::shared_ptr<ui_framework::IconRow>> headers_;
  std::vector<std::shared_ptr<ui_framework::HeaderList>> table_;
};

}  // namespace qv
