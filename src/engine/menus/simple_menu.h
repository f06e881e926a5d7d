#pragma once
// Simple: the abstract classic list menu. It holds the rows, the current
// row and the scroll window, places itself on the screen, moves by keys
// (a fresh press past an end wraps, a held one stops there) and by mouse
// hover, and rebuilds its rows from values. A screen owns its menu, hands
// it the directions each frame, asks it to draw and reads the current
// value back; a menu pushes no state, plays no sound and changes nothing
// in the game.
//
// Concrete menus supply draw() and get_rects(), and build their rows at
// the end of their own constructor (the base cannot call the derived
// create_options while it is being built).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/widgets/scroll_bar.h"
#include "engine/menus/menu_cursor.h"
#include "engine/menus/menu_value.h"
#include "engine/menus/options/menu_row.h"
#include "engine/platform/pixel_types.h"

namespace qv {
class GameState;
}

namespace qv::menus {

class Simple;

// Where a menu sits: in the half of the screen away from the map cursor
// (the default), centred, at a point of which either coordinate may be
// centred (nothing), or beside the current row of a parent menu.
struct MenuPlacement {
  enum class Kind { AWAY_FROM_CURSOR, CENTER, POINT, BESIDE };
  Kind kind = Kind::AWAY_FROM_CURSOR;
  std::optional<int> x;
  std::optional<int> y;
  const Simple* parent = nullptr;

  static MenuPlacement center() { return {Kind::CENTER, {}, {}, nullptr}; }
  static MenuPlacement at(std::optional<int> x, std::optional<int> y) { return {Kind::POINT, x, y, nullptr}; }
  static MenuPlacement beside(const Simple& parent) { return {Kind::BESIDE, {}, {}, &parent}; }
};

// A row index and the screen rectangle the mouse can point at.
struct RowRect {
  int index;
  engine::Rect rect;
};

using menu_options::ColorName;
using menu_options::MenuRow;

class Simple {
 public:
  Simple(GameState& game, std::shared_ptr<UnitObject> owner, MenuPlacement topleft = {},
         std::optional<std::string> background = std::string("menu_bg_base"));
  virtual ~Simple();
  Simple(const Simple&) = delete;
  Simple& operator=(const Simple&) = delete;

  void set_takes_input(bool flag) { takes_input = flag; }
  // At least 2; the rows are not rebuilt.
  void set_limit(int n);
  // One colour per row.
  void set_color(const std::vector<ColorName>& colours);
  // One flag per row, rows beyond the list ignored; the first selectable
  // row becomes current.
  void set_ignore(const std::vector<bool>& flags);
  void set_cursor(int n) { draw_cursor = n; }
  void set_hard_limit(bool flag);
  void set_text(int index, const std::string& text);
  void toggle_info() { info_flag = !info_flag; }

  // Replaces every row; help texts, when given, are one per value.
  virtual void create_options(const MenuValues& values, const std::vector<std::string>* info = nullptr);

  MenuValue get_current() const;
  MenuRow* get_current_option() const;
  MenuRow* get_first_option() const;
  MenuRow* get_last_option() const;
  int get_current_index() const { return current_index; }
  // The last row of that value becomes current; none: unchanged.
  void set_selection(const MenuValue& value);

  // Hover over row i: moves there unless a scroll happened less than 50 ms
  // ago.
  void mouse_move(int i);
  // Makes row i current by single steps; true when that scrolled.
  virtual bool move_to(int i);
  virtual bool move_down(bool first_push = true);
  virtual bool move_up(bool first_push = true);
  // Rebuilds from the values (none: the current rows' values), keeping the
  // current index; per-row colours, flags and help texts are lost.
  virtual void update_options(const std::optional<MenuValues>& values = std::nullopt);

  virtual int get_menu_width() const;
  virtual int get_menu_height() const;
  // Where the content starts on the screen.
  engine::Point get_topleft() const;
  // Advances the hand's bob; once a frame.
  void update();
  virtual void draw_scroll_bar(Surface& surf, engine::Point topleft);
  virtual std::vector<RowRect> get_rects() const = 0;
  // Hover selection from this frame's mouse position; true when the mouse
  // is over a row.
  bool handle_mouse();
  virtual Surface& draw(Surface& surf) = 0;

  int num_options() const { return static_cast<int>(options.size()); }
  MenuRow& option(int i) const { return *options[static_cast<std::size_t>(i)]; }
  GameState& game_state() const { return game_; }

  std::shared_ptr<UnitObject> owner;
  MenuPlacement topleft;
  std::optional<std::string> background;
  int current_index = 0;
  bool display_total_uses = false;
  int limit = 1000;
  bool hard_limit = false;
  int scroll = 0;
  int y_offset = 0;
  std::vector<std::unique_ptr<MenuRow>> options;
  Cursor cursor;
  widgets::ScrollBar scroll_bar;
  std::int64_t next_scroll_time = 0;
  int draw_cursor = 1;
  bool takes_input = true;
  bool info_flag = false;

 protected:
  // The values of the current rows, without the valueless ones.
  MenuValues current_values() const;

  GameState& game_;
};

}  // namespace qv::menus
