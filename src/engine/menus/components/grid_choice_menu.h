#pragma once
// GridChoiceMenu: a list of choices shown as a grid of cells in a window,
// one option per choice built by data type (texts, items, skills, units,
// classes, named icons, portraits, chibis). It scrolls smoothly when the
// list is longer than the window, with a bobbing hand, an optional title,
// scroll arrows (one row) or a scroll bar (vertical), and the mouse.
//
// Like every menu it is passive: its owner passes the directions and the
// mouse, calls update() once a frame, sets the hand's draw mode, draws it
// and reads the selection; it plays no sound and pushes no state.
//
// Options that fit their cells are drawn once into a cached grid; options
// whose map sprites animate and reach outside their cells are redrawn each
// frame, only those visible.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/graphics/widgets/scroll_arrow.h"
#include "engine/graphics/widgets/scroll_bar.h"
#include "engine/menus/components/choice_option_factory.h"
#include "engine/menus/components/cursor_hand.h"
#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"
#include "utilities/enums.h"

namespace qv::menus {

// A cell position, or a scroll that may hold fractions of a cell.
struct GridCoord {
  double col = 0;
  double row = 0;
  friend bool operator==(const GridCoord&, const GridCoord&) = default;
};

struct GridChoiceConfig {
  std::optional<std::string> title;
  std::string data_type = "text";
  // (visible columns, visible rows); nothing sizes the menu to 1 x 1.
  std::optional<std::pair<int, int>> size;
  int row_width = 0;  // 0: the widest option
  std::variant<Alignments, engine::Point> alignment = Alignments::CENTER;
  Orientation orientation = Orientation::VERTICAL;
  std::optional<std::string> background = "menu_bg_base";  // nothing or "": none
  HAlignment text_align = HAlignment::LEFT;
};

class GridChoiceMenu {
 public:
  // `display_values` index-aligned with the data; empty: the data shown.
  // Fails with the option builders' errors.
  GridChoiceMenu(GameState& game, std::vector<ChoiceValue> data,
                 std::vector<std::optional<std::string>> display_values = {}, GridChoiceConfig config = {});

  int num_cols() const { return cols_; }
  int num_rows() const { return rows_; }
  // The cursor's cell less the whole cells scrolled, never below 0.
  std::pair<int, int> relative_cursor_coord() const;
  void set_data(std::vector<ChoiceValue> data, std::vector<std::optional<std::string>> display_values = {});
  void set_scrollbar(bool flag);
  void set_arrows(bool flag);
  void set_cursor_mode(CursorDrawMode mode) { hand_.mode = mode; }

  // One cell; true when the cursor moved. `first_push` wraps at the ends.
  bool move_right(bool first_push);
  bool move_left(bool first_push);
  bool move_up(bool first_push);
  bool move_down(bool first_push);
  // True unless the scroll stays and no glide is under way.
  bool move_cursor(int index);
  // Jumps when more than 4 cells away, else glides there.
  void scroll_to(GridCoord target);

  // ValueError "Cursor at invalid index" past the last choice.
  int get_selected_idx() const;
  const ChoiceValue& get_selected() const;
  // Where the option's cell starts on the screen, as help boxes and the
  // owner see it (3 pixels above the drawn cell).
  engine::Point get_topleft_of_idx(int index) const;
  engine::Size _get_pixel_size() const;
  // The screen point where the options are drawn from.
  engine::Point options_topleft() const;
  bool handle_mouse();
  void update();
  void draw(Surface& surf);

  HelpBox* get_help_box(int index) { return options_.at(static_cast<std::size_t>(index))->get_help_box(); }
  const ChoiceCell& option(int index) const { return *options_.at(static_cast<std::size_t>(index)); }
  int size() const { return static_cast<int>(options_.size()); }
  engine::Size item_size() const { return cell_; }
  GridCoord scroll() const { return scroll_; }
  GridCoord scroll_target() const { return target_; }
  const CursorHand& hand() const { return hand_; }
  bool draws_arrows() const { return draw_arrows_; }
  bool draws_scrollbar() const;
  bool is_scrolling() const;

 private:
  void build_options();
  void build_item_size();
  void build_background();
  void build_grid_surface();
  void build_arrows();
  int total_cols() const;
  int total_rows() const;
  GridCoord cell_of(int index) const;
  engine::Point screen_position() const;
  bool is_visible(int index) const;
  void hover(int index);
  void draw_grid(Surface& surf, engine::Point at);
  void draw_oversize_grid(Surface& surf, engine::Point at);

  GameState& game_;
  std::vector<ChoiceValue> data_;
  std::vector<std::optional<std::string>> display_values_;
  GridChoiceConfig config_;
  int cols_ = 1;
  int rows_ = 1;
  bool auto_sized_ = false;
  std::vector<std::unique_ptr<ChoiceCell>> options_;
  bool oversize_ = false;
  engine::Size cell_{80, 16};
  int cursor_ = 0;
  GridCoord scroll_;
  GridCoord target_;
  Surface grid_surf_;
  Surface frame_surf_;  // reused each frame for the highlighted grid
  Surface bg_surf_;
  CursorHand hand_;
  std::unique_ptr<widgets::ScrollArrow> left_arrow_;
  std::unique_ptr<widgets::ScrollArrow> right_arrow_;
  widgets::ScrollBar scroll_bar_;
  bool draw_arrows_ = false;
  bool draw_scrollbar_ = false;
  std::int64_t hover_time_ = 0;
};

}  // namespace qv::menus
