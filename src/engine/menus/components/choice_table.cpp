/*
 * Adds a selection to the icon table: moves change the selected column and row, then scroll the
 * columns or the whole table just far enough to show it. Moves are refused while a child is
 * animating, so each scroll starts from a settled position. When drawing, the highlight and hand
 * are attached as named surfaces before the base class renders, whereas arrows and scroll bar are
 * painted onto the finished picture. Row scrolling is applied to all columns alike, which is why
 * the first column can stand for the rest.
 */
#include "engine/menus/components/choice_table.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/menus/menu_cursor.h"

namespace qv::menus {

namespace {
// Page arrows sit about this far outside the entries, at half their height.
constexpr int ARROW_GAP = 10;
}  // namespace

IconTableOptions ChoiceTable::default_options() {
  IconTableOptions options;
  // Without a positive row count, visible_rows() falls back to the longest column, so every row
  // counts as visible.
  options.num_rows = -1;
  return options;
}

ChoiceTable::ChoiceTable(SpriteDict& sprites, std::string name, UIComponent* parent,
                         std::vector<TableEntry> initial_data, IconTableOptions options)
    : SimpleIconTable(sprites, std::move(name), parent, std::move(initial_data), std::move(options)),
      hand_(sprites.get("menu_hand")),
      left_arrow_(widgets::ArrowDirection::LEFT, {4, 0}),
      right_arrow_(widgets::ArrowDirection::RIGHT, {0, 0}) {}

// A column outside the table has length 0, so callers can treat it like an empty one.
int ChoiceTable::column_length(int column) const {
  const auto& columns = column_data();
  return column >= 0 && column < static_cast<int>(columns.size())
             ? static_cast<int>(columns[static_cast<std::size_t>(column)].size())
             : 0;
}

bool ChoiceTable::busy() const { return any_children_animating(); }

int ChoiceTable::visible_rows() const { return num_rows() > 0 ? num_rows() : max_rows_in_cols(); }

// The scroll position can be fractional during a scroll, so it is rounded: 2.6 counts as row 3.
int ChoiceTable::first_visible_row() const {
  return column_components().empty() ? 0 : static_cast<int>(std::lround(column_components().front()->scrolled_index()));
}

// Does nothing while the row is in view. A plain step scrolls one row in the direction of the
// move.
void ChoiceTable::follow_row(int old_row, bool wrapped) {
  const int first = first_visible_row();
  const int visible = visible_rows();
  const int row = selection_.y;
  if (row >= first && row < first + visible) return;
  if (wrapped) {
    // A wrap jumps to the other end of the list.
    const int target = row < first ? row : row - visible + 1;
    for (const auto& column : column_components()) column->scrollable_list().set_scroll(0, target * row_height());
    return;
  }
  for (const auto& column : column_components()) row > old_row ? column->scroll_down() : column->scroll_up();
}

// At the column's end a first push wraps to the top, while a held key returns false and leaves the
// selection alone.
bool ChoiceTable::move_down(bool first_push) {
  if (busy() || data().empty()) return false;
  const int old_row = selection_.y;
  bool wrapped = false;
  if (selection_.y + 1 < column_length(selection_.x)) {
    ++selection_.y;
  } else if (first_push) {
    selection_.y = 0;
    wrapped = true;
  } else {
    return false;
  }
  follow_row(old_row, wrapped);
  return true;
}

bool ChoiceTable::move_up(bool first_push) {
  if (busy() || data().empty()) return false;
  const int old_row = selection_.y;
  bool wrapped = false;
  if (selection_.y > 0) {
    --selection_.y;
  } else if (first_push) {
    selection_.y = std::max(0, column_length(selection_.x) - 1);
    wrapped = true;
  } else {
    return false;
  }
  follow_row(old_row, wrapped);
  return true;
}

bool ChoiceTable::move_across(int step, bool first_push) {
  if (busy() || data().empty()) return false;
  const int columns = static_cast<int>(column_data().size());
  int column = selection_.x + step;
  bool wrapped = false;
  // An empty column counts as the edge of the table, since it has nothing to select.
  if (column < 0 || column >= columns || column_length(column) == 0) {
    if (!first_push) return false;
    // Wrapping to the left starts at the last column and backs up to one with entries.
    column = step > 0 ? 0 : columns - 1;
    while (column > 0 && column_length(column) == 0) --column;
    wrapped = true;
  }
  (step < 0 ? left_arrow_ : right_arrow_).pulse();
  // The row is cut to the new column's length: from row 4 into a column of 2 entries it becomes
  // row 1.
  selection_ = {column, std::min(selection_.y, std::max(0, column_length(column) - 1))};
  const double shown = table_scroll();
  const int display = num_display_columns();
  if (wrapped) {
    // Scrolls so that the target is the last column shown: column 5 with 3 displayed gives first
    // column 3.
    const int first = column < shown ? column : std::max(0, column - display + 1);
    if (column < shown || column >= shown + display) table_container().set_scroll(first * row_width(), 0);
  } else if (column >= shown + display) {
    scroll_right();
  } else if (column < shown) {
    scroll_left();
  }
  return true;
}

bool ChoiceTable::move_left(bool first_push) { return move_across(-1, first_push); }
bool ChoiceTable::move_right(bool first_push) { return move_across(1, first_push); }

std::optional<std::string> ChoiceTable::get_selected() {
  if (data().empty()) {
    selection_ = {0, 0};
    return std::nullopt;
  }
  const std::size_t columns = column_data().size();
  // Entries are numbered row by row: with 3 columns, column 1 of row 2 is entry 7. An index past
  // the data makes at() throw.
  return data().at(static_cast<std::size_t>(selection_.y) * columns + static_cast<std::size_t>(selection_.x)).payload;
}

void ChoiceTable::set_data(std::vector<TableEntry> entries) {
  // The columns must be refilled first, because the selection is then clamped to their new
  // lengths. The column is settled before the row, whose limit depends on it.
  SimpleIconTable::set_data(std::move(entries));
  const int columns = static_cast<int>(column_data().size());
  selection_.x = std::clamp(selection_.x, 0, std::max(0, columns - 1));
  while (selection_.x > 0 && column_length(selection_.x) == 0) --selection_.x;
  selection_.y = std::clamp(selection_.y, 0, std::max(0, column_length(selection_.x) - 1));
}

// The cursor and arrows can change between draws without any change of data, so the picture is not
// reused while they show.
bool ChoiceTable::should_redraw() const {
  return (cursor_mode_ != 0 && !data().empty()) || arrows_ || SimpleIconTable::should_redraw();
}

void ChoiceTable::place_cursor() {
  // The old surfaces are removed before the early return, so switching the cursor off or emptying
  // the table also clears them.
  remove_surf("highlight");
  remove_surf("hand");
  if (cursor_mode_ == 0 || data().empty()) return;
  const int width = row_width();
  const double x = (selection_.x - table_scroll()) * width;
  const double y = title_height() + (selection_.y - column_components().front()->scrolled_index()) * row_height();
  if (width >= 5) {
    if (!highlight_ || highlight_.get_width() != width) highlight_ = create_highlight_surf(width);
    add_surf(highlight_, {x, y}, -1, std::string("highlight"));
  }
  if (hand_) {
    // Only mode 1 moves the hand; other nonzero modes hold it still, though the counter advances
    // with each draw.
    const int bob = cursor_mode_ == 1 ? HAND_BOB[hand_counter_ % HAND_BOB.size()] : 0;
    ++hand_counter_;
    add_surf(hand_, {x - hand_.get_width() + bob, y}, 1, std::string("hand"));
  }
}

Surface ChoiceTable::to_surf_view(bool no_cull, bool should_not_cull_on_redraw) {
  place_cursor();
  Surface picture = SimpleIconTable::to_surf_view(no_cull, should_not_cull_on_redraw);
  const int left = overflow().left;
  const int top = overflow().top + title_height();
  const int height = table_height();
  if (arrows_) {
    // Each arrow draws into a strip beside its edge, room for its kick.
    Surface left_side = picture.view({left - ARROW_GAP - 4, top + height / 2 - 7, 12, 14});
    left_arrow_.draw(left_side);
    Surface right_side = picture.view({left + width() + ARROW_GAP - 8, top + height / 2 - 7, 12, 14});
    right_arrow_.draw(right_side);
  }
  if (scrollbar_ && num_rows() > 0 && max_rows_in_cols() > num_rows())
    scroll_bar_.draw(picture, {left + width(), top}, first_visible_row(), num_rows(), max_rows_in_cols(),
                     row_height());
  return picture;
}

}  // namespace qv::menus
