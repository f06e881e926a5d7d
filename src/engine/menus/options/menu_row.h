#pragma once
// MenuRow: one row of a classic menu (list, choice and table menus). A row
// holds one value, knows its size in pixels and its colours, draws itself
// plainly or over the highlight strip, and may carry a help box. The row
// classes live in qv::menu_options; the second generation's typed options
// are other classes (qv::menus, typed_options/), NullOption among them.

#include <memory>
#include <optional>
#include <string>

#include "engine/graphics/help/help_box.h"
#include "engine/menus/menu_value.h"
#include "engine/platform/surface.h"

namespace qv::menu_options {

// A colour name of a font's palette; nothing is the font's default colour.
using ColorName = std::optional<std::string>;

class MenuRow {
 public:
  explicit MenuRow(int index) : idx(index) {}
  virtual ~MenuRow() = default;
  MenuRow(const MenuRow&) = delete;
  MenuRow& operator=(const MenuRow&) = delete;

  virtual MenuValue get() const = 0;
  // Text rows replace their text; every other row ignores it.
  virtual void set_text(const std::string& /*text*/) {}
  virtual int width() const = 0;
  virtual int height() const { return 16; }
  // The row with its top-left corner at (x, y).
  virtual void draw(Surface& surf, int x, int y) = 0;
  // The highlight strip across the menu width, then the row.
  virtual void draw_highlight(Surface& surf, int x, int y, int menu_width);
  // A new help box for rows that make their own (items, skills); nothing
  // for the rest.
  virtual std::unique_ptr<HelpBox> get_help_box() const { return nullptr; }

  int idx;
  bool ignore = false;
  ColorName color;
  std::string font = "text";
  std::unique_ptr<HelpBox> help_box;
};

// The engine image "menu_highlight" repeated from x + 5 along the menu
// width less 10, 9 pixels below y.
void draw_highlight_strip(Surface& surf, int x, int y, int menu_width);

// Font "text", or "narrow" when the text is wider than `room` in "text".
std::string font_for(const std::string& text, int room);

}  // namespace qv::menu_options
