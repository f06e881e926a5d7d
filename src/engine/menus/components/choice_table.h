#pragma once
// ChoiceTable: a SimpleIconTable the player moves a selection through.
// The hand points at the selected entry from the left of its column,
// bobbing in cursor mode 1, over a highlight bar as wide as the column
// (cursor mode 0 shows neither). Up and down move within the column, left
// and right between columns keeping the row where the column is long
// enough; a first push wraps at the ends, a held direction stops there.
// When the selection leaves the rows or columns in sight, the table
// scrolls after it. Moves wait while a scroll plays.

#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/widgets/scroll_arrow.h"
#include "engine/graphics/widgets/scroll_bar.h"
#include "engine/menus/components/simple_icon_table.h"
#include "utilities/types.h"

namespace qv::menus {

class ChoiceTable final : public SimpleIconTable {
 public:
  // The row count defaults to -1: as many as the longest column.
  ChoiceTable(SpriteDict& sprites, std::string name, UIComponent* parent, std::vector<TableEntry> initial_data,
              IconTableOptions options = default_options());
  static IconTableOptions default_options();

  bool move_down(bool first_push = true);
  bool move_up(bool first_push = true);
  bool move_left(bool first_push = true);
  bool move_right(bool first_push = true);
  // The selected entry's payload; nothing (and the selection back at the
  // start) when the table is empty.
  std::optional<std::string> get_selected();
  // The selection stays inside the new entries.
  void set_data(std::vector<TableEntry> entries);

  // (column, row).
  Point selection() const { return selection_; }
  void set_cursor_mode(int mode) { cursor_mode_ = mode; }
  void set_arrows(bool on) { arrows_ = on; }
  void set_scrollbar(bool on) { scrollbar_ = on; }

  bool should_redraw() const override;
  Surface to_surf_view(bool no_cull = false, bool should_not_cull_on_redraw = true) override;

 private:
  int column_length(int column) const;
  bool busy() const;
  // The rows in sight, and the first of them.
  int visible_rows() const;
  int first_visible_row() const;
  void follow_row(int old_row, bool wrapped);
  bool move_across(int step, bool first_push);
  void place_cursor();

  Point selection_{0, 0};
  int cursor_mode_ = 1;
  bool arrows_ = false;
  bool scrollbar_ = false;
  std::size_t hand_counter_ = 0;
  Surface hand_;
  Surface highlight_;
  widgets::ScrollArrow left_arrow_;
  widgets::ScrollArrow right_arrow_;
  widgets::ScrollBar scroll_bar_;
};

}  // namespace qv::menus
