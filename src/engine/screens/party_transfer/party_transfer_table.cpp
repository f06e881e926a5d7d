/*
 * Moves a cursor over a scrolling two-column grid of units. Each step reads the current index as
 * row and column, picks a candidate cell and stores it, reporting whether the index changed.
 * Vertical steps also adjust the scroll and the hand's offset. Greyed cells matter only when a
 * held press reaches a column's end, when the cursor steps left from the first cell, or when no
 * cell is enabled.
 */
#include "engine/screens/party_transfer/party_transfer_table.h"

#include <algorithm>
#include <utility>

namespace qv {

PartyTransferTable::PartyTransferTable(GameState& game, const MenuValues& values, engine::Point topleft,
                                       std::optional<std::string> background)
    : Table(game, nullptr, values, {4, 2}, menus::MenuPlacement::at(topleft.x, topleft.y), std::move(background)) {
  // Both tables start without a hand, so the owner must activate one of them.
  deactivate();
}

void PartyTransferTable::activate() {
  active_ = true;
  set_cursor(1);
}

void PartyTransferTable::deactivate() {
  active_ = false;
  set_cursor(0);
}

bool PartyTransferTable::all_disabled() const {
  // An empty table also counts as all disabled; with no enabled cell the step methods leave the
  // cursor where it is.
  return std::ranges::all_of(options, [](const auto& row) { return row->ignore; });
}

bool PartyTransferTable::move_to(int i) {
  if (options.empty()) return false;
  current_index = std::clamp(i, 0, num_options() - 1);
  const int r = current_index / columns;
  const int old_scroll = scroll;
  // With 4 rows, row 5 limits the scroll to 2 through 8, and row 0 to -3 through 3, so a scroll of
  // 0 stays. The result tells whether the scroll changed, not the index.
  scroll = std::clamp(scroll, r - rows + 1, r + rows - 1);
  return scroll != old_scroll;
}

bool PartyTransferTable::move_down(bool first_push) {
  if (options.empty() || all_disabled()) return false;
  auto [r, c] = _true_coords(current_index);
  int candidate = current_index;
  if (_exists(r + 1, c)) {
    candidate = _idx_coords(r + 1, c);
    // Scrolls one row early so that a following row stays in view: at scroll 0, stepping to row 3
    // of 6 gives scroll 1. The cap is 2 there, and 0 when all rows fit.
    if (r + 1 > scroll + rows - 2) scroll = std::min(scroll + 1, std::max(0, grid_rows() - rows));
    else cursor.y_offset_down();
  } else if (first_push) {
    candidate = c;
    scroll = 0;
  } else {
    // The search starts at the current row, so an enabled cell keeps the cursor and a greyed one
    // sends it back up.
    for (int above = r; above >= 0; --above) {
      if (enabled(above, c)) {
        candidate = _idx_coords(above, c);
        break;
      }
    }
  }
  const bool moved = candidate != current_index;
  current_index = candidate;
  if (!moved) cursor.y_offset = 0;
  return moved;
}

bool PartyTransferTable::move_up(bool first_push) {
  if (options.empty() || all_disabled()) return false;
  auto [r, c] = _true_coords(current_index);
  int candidate = current_index;
  if (_exists(r - 1, c)) {
    candidate = _idx_coords(r - 1, c);
    if (r - 1 < scroll + 1) scroll = std::max(0, scroll - 1);
    else cursor.y_offset_up();
  } else if (first_push) {
    candidate = _idx_coords(_get_bottom(c), c);
    scroll = std::max(0, grid_rows() - rows);
  } else {
    for (int below = r; _exists(below, c); ++below) {
      if (enabled(below, c)) {
        candidate = _idx_coords(below, c);
        break;
      }
    }
  }
  const bool moved = candidate != current_index;
  current_index = candidate;
  if (!moved) cursor.y_offset = 0;
  return moved;
}

// The push flag is ignored: across, the last cell never wraps to the first.
bool PartyTransferTable::move_right(bool) {
  if (options.empty() || all_disabled()) return false;
  auto [r, c] = _true_coords(current_index);
  int candidate = current_index;
  if (_exists(r, c + 1)) {
    candidate = _idx_coords(r, c + 1);
  } else if (_exists(r + 1, 0)) {
    candidate = _idx_coords(r + 1, 0);
    if (r + 1 > scroll + rows - 2) scroll = std::min(scroll + 1, std::max(0, grid_rows() - rows));
  }
  const bool moved = candidate != current_index;
  current_index = candidate;
  return moved;
}

bool PartyTransferTable::move_left(bool) {
  if (options.empty() || all_disabled()) return false;
  auto [r, c] = _true_coords(current_index);
  int candidate = current_index;
  if (c > 0) {
    candidate = _idx_coords(r, c - 1);
  } else if (r > 0) {
    candidate = _idx_coords(r - 1, _get_right(r - 1));
    if (r - 1 < scroll + 1) scroll = std::max(0, scroll - 1);
  } else {
    // At index 0 there is nothing to the left, so a cursor resting on a greyed first cell jumps
    // forward to the first enabled one.
    for (int i = 0; i < num_options(); ++i) {
      if (!option(i).ignore) {
        candidate = i;
        break;
      }
    }
  }
  const bool moved = candidate != current_index;
  current_index = candidate;
  return moved;
}

}  // namespace qv
