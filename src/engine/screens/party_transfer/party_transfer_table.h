#pragma once
// PartyTransferTable: one party's units on the transfer screen, a table of
// 4 visible rows and 2 columns, 128 pixels wide whatever its contents.
// Unlike the classic table its cursor may rest on a disabled cell (a unit
// that must stay in its party) and moves onto one like any other; only
// the active table of the screen shows its hand.

#include <memory>
#include <optional>
#include <string>

#include "engine/menus/table_menu.h"

namespace qv {

class PartyTransferTable final : public menus::Table {
 public:
  static constexpr int kWidth = 128;

  PartyTransferTable(GameState& game, const MenuValues& values, engine::Point topleft,
                     std::optional<std::string> background = std::string("menu_bg_base"));

  // Clamps the index to the cells and the scroll to within a screen of it;
  // a disabled cell is no refusal.
  bool move_to(int i) override;
  // One cell a press. A first press past the end of a column wraps; a held
  // one stops on the column's last (first) enabled cell; across, the
  // reading order continues on the next (previous) row.
  bool move_down(bool first_push = true) override;
  bool move_up(bool first_push = true) override;
  bool move_right(bool first_push = true);
  bool move_left(bool first_push = true);

  int get_menu_width() const override { return kWidth; }
  void activate();
  void deactivate();
  bool active() const { return active_; }

 private:
  bool all_disabled() const;
  int grid_rows() const { return (num_options() + columns - 1) / columns; }
  bool enabled(int r, int c) const { return _exists(r, c) && !option(_idx_coords(r, c)).ignore; }

  bool active_ = false;
};

}  // namespace qv
