#pragma once
// SimpleIconTable: a window holding an optional title line above columns
// of entries, each a picture (or nothing) followed by a text and carrying
// a payload. Entries fill the table row by row, left to right: entry i
// goes to column i mod columns. Column widths fit the widest entry (and a
// title spread over the shown columns) unless forced; the height fits the
// longest column unless a row count is given, and entries past it do not
// show. Pictures taller or wider than a row spill over their neighbours.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/ui/header_list.h"
#include "engine/graphics/ui/icon_row.h"
#include "engine/graphics/ui/plain_text_line.h"
#include "utilities/enums.h"

namespace qv {
class SpriteDict;
}  // namespace qv

namespace qv::menus {

enum class TableOrientation { VERTICAL, HORIZONTAL };

// One entry: a picture (nothing, an image or a component), its text and
// its payload. A bare text has no picture, is its own payload and is
// always left-aligned.
struct TableEntry {
  ui_framework::IconInput picture;
  std::string text;
  std::string payload;
  bool bare = false;

  static TableEntry of(std::string text) { return {{}, text, text, true}; }
  // The same text, payload and picture object.
  friend bool operator==(const TableEntry& a, const TableEntry& b);
};

struct IconTableOptions {
  int num_columns = 1;
  int num_rows = 0;     // 0 or less: as many as the longest column
  int row_width = -1;   // 0 or less: fit the widest entry
  std::optional<std::string> background = std::string("menu_bg_base");
  std::optional<std::string> title;  // a title line only when given here
  TableOrientation orientation = TableOrientation::VERTICAL;
  HAlignment option_text_align = HAlignment::LEFT;
  int default_row_height = 16;
};

class SimpleIconTable : public ui_framework::UIComponent {
 public:
  using RowPtr = std::shared_ptr<ui_framework::IconRow>;

  // A background that is not a "menu_bg" frame is an image of `sprites`.
  SimpleIconTable(SpriteDict& sprites, std::string name, UIComponent* parent, std::vector<TableEntry> initial_data,
                  IconTableOptions options = {});

  // Equal entries change nothing; as many entries refill the rows in
  // place (the row height kept); another number rebuilds the columns,
  // keeping their scrolls.
  void set_data(std::vector<TableEntry> entries);
  // Only a table built with a title has one to change.
  void set_title(const std::string& title);
  // The column width autosizing gives now.
  int row_width() const;
  // The container's horizontal scroll in columns.
  double table_scroll() const;
  void scroll_left();
  void scroll_right();
  int max_rows_in_cols() const;
  static int calculate_num_cols(int rows, int display_columns, std::size_t entries, TableOrientation orientation);

  const std::vector<TableEntry>& data() const { return data_; }
  const std::vector<std::vector<RowPtr>>& column_data() const { return column_data_; }
  const std::vector<std::shared_ptr<ui_framework::HeaderList>>& column_components() const {
    return column_components_;
  }
  int num_display_columns() const { return num_display_columns_; }
  int num_rows() const { return num_rows_; }
  int row_height() const { return row_height_; }

 protected:
  // Sizes the columns, container and table to the entries and title,
  // shows the columns in the container's window and builds the window.
  void reset_layout();
  int table_height() const;
  int title_height() const { return header_ ? header_->height() : 0; }
  UIComponent& table_container() const { return *table_container_; }

 private:
  RowPtr construct_row(const TableEntry& entry) const;
  void make_columns(int count);
  void rebuild(std::vector<TableEntry> entries);

  SpriteDict& sprites_;
  int num_display_columns_;
  int num_rows_;
  int row_width_;
  std::vector<TableEntry> data_;
  std::optional<std::string> background_;
  TableOrientation orientation_;
  HAlignment text_align_;
  int row_height_;
  std::vector<std::vector<RowPtr>> column_data_;
  std::shared_ptr<ui_framework::PlainTextLine> header_;
  std::shared_ptr<UIComponent> table_container_;
  std::vector<std::shared_ptr<ui_framework::HeaderList>> column_components_;
};

}  // namespace qv::menus
