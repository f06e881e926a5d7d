#pragma once
// Table: the classic grid menu. Rows of Simple laid out in a fixed number
// of columns, scrolled by whole grid rows. A display mode adapts it:
//   "unit", "prep_manage": 32 pixels wider, cells start 16 pixels right
//       (room for map sprites); "prep_manage" and "position" give unit
//       rows the deployment colours;
//   "objective_menu": moves by 5 grid rows, 120 wide, win and loss
//       headings, no highlight and no hand;
//   "achievements": the scroll bar counts 32 pixels a grid row.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/menus/menu_window.h"
#include "engine/menus/simple_menu.h"

namespace qv::menus {

class Table : public Simple {
 public:
  // `layout` is (visible grid rows, columns).
  Table(GameState& game, std::shared_ptr<UnitObject> owner, const MenuValues& values, std::pair<int, int> layout,
        MenuPlacement topleft = {}, std::optional<std::string> background = std::string("menu_bg_base"));

  int get_scroll() const { return scroll; }
  // Stores the mode and rebuilds the rows so unit rows take it.
  void set_mode(std::optional<std::string> mode);
  void set_fake_cursor(std::optional<int> index) { fake_cursor_idx = index; }

  void create_options(const MenuValues& values, const std::vector<std::string>* info = nullptr) override;
  bool move_to(int i) override;
  bool move_down(bool first_push = true) override;
  bool move_up(bool first_push = true) override;
  bool move_right(bool first_push = true);
  bool move_left(bool first_push = true);

  // Grid queries: (grid row, column) of option i; whether a cell holds an
  // option; the index of a cell; the last grid row of a column; the last
  // column of a grid row.
  std::pair<int, int> _true_coords(int i) const { return {i / columns, i % columns}; }
  bool _exists(int r, int c) const;
  int _idx_coords(int r, int c) const { return r * columns + c; }
  int _get_bottom(int c) const;
  int _get_right(int r) const;

  int get_menu_width() const override;
  int get_menu_height() const override;
  Surface create_bg_surf() const;
  void draw_info(Surface& surf);
  void draw_scroll_bar(Surface& surf, engine::Point topleft) override;
  Surface& draw(Surface& surf) override;
  std::vector<RowRect> get_rects() const override;

  std::optional<std::string> mode;
  int rows;
  int columns;
  Gem gem = Gem::NONE;
  int shimmer = 0;
  Cursor stationary_cursor;
  std::optional<int> fake_cursor_idx;

 protected:
  // The cells shown, in drawing order, put into `cells` (emptied first);
  // get_rects() and the drawing ask for them. A table laid out otherwise
  // gives its own.
  virtual void fill_cells(std::vector<RowRect>& cells) const;

 private:
  bool objective_mode() const { return mode == "objective_menu"; }
  bool unit_mode() const { return mode == "unit" || mode == "prep_manage"; }
  // Grid rows holding options.
  int grid_rows() const { return (num_options() + columns - 1) / columns; }
  int cell_width() const;
  int cell_height() const;
  int clamp_scroll(int value) const;
  // One option along the reading order, moving to the next (previous) grid
  // row at a row's end; no wrap.
  bool step_across(bool right);
  // The condition headings of the objective mode over option i.
  void draw_objective_headings(Surface& surf, engine::Point p, int i);
  // create_bg_surf() as last made; made again when the window's size or
  // look changes, so its pieces stay put from frame to frame.
  const Surface& window();

  struct WindowLook {
    int width = -1;
    int height = -1;
    std::string base;
    Gem gem = Gem::NONE;
    int shimmer = 0;
    std::string suffix;  // "_ui_suffix", read for the small gem only
  };
  WindowLook window_look_;
  Surface window_;
  std::vector<RowRect> cells_;  // the cells of the frame, reused
  // fill_cells() into `cells_`.
  const std::vector<RowRect>& shown_cells();
};

}  // namespace qv::menus
