#pragma once
// The text rows of the classic menus: the empty slot, the plain text row
// and its horizontal and one-character forms, the null row ("Nothing"),
// the lore row and the achievement row.

#include <string>
#include <vector>

#include "engine/menus/options/menu_row.h"

namespace qv::menu_options {

// An empty slot: ignored, draws nothing but the strip, 104 wide unless the
// menu sets `_width`.
class EmptyOption : public MenuRow {
 public:
  explicit EmptyOption(int index);
  MenuValue get() const override { return {}; }
  int width() const override { return _width; }
  void draw(Surface&, int, int) override {}
  void draw_highlight(Surface& surf, SpriteDict& sprites, int x, int y, int menu_width) override;

  int _width = 104;
};

// A text, translated for display, drawn at (x + 5, y); the display text's
// width plus 24 wide. "grey" when ignored, else its colour.
class BasicOption : public MenuRow {
 public:
  BasicOption(int index, std::string text);
  MenuValue get() const override { return text; }
  void set_text(const std::string& new_text) override;
  int width() const override;
  void draw(Surface& surf, int x, int y) override;
  ColorName get_color() const;

  std::string text;
  std::string display_text;
};

// "Nothing", greyed and not selectable; no value.
class NullOption : public BasicOption {
 public:
  explicit NullOption(int index);
  MenuValue get() const override { return {}; }
  int width() const override { return _width != 0 ? _width : BasicOption::width(); }

  int _width = 0;
};

// A row of a horizontal menu: as wide as its display text alone.
class HorizOption : public BasicOption {
 public:
  using BasicOption::BasicOption;
  int width() const override;
};

// One character of the naming keyboard: 8 wide.
class SingleCharacterOption : public BasicOption {
 public:
  using BasicOption::BasicOption;
  int width() const override { return 8; }
};

// A lore entry by its translated name; an ignored one is a category
// heading and shows the category in "yellow". 84 wide.
class LoreOption : public BasicOption {
 public:
  LoreOption(int index, const Lore& lore);
  MenuValue get() const override { return lore_; }
  void set_text(const std::string&) override {}
  int width() const override { return 84; }
  void draw(Surface& surf, int x, int y) override;
  ColorName get_color() const;
  void set_lore(const Lore& lore);

 private:
  const Lore* lore_;
};

// An achievement: its name (or "Hidden - " while hidden and incomplete),
// "Complete" or "Locked", and its description lines (or "???"). 220 wide,
// 16 high plus 16 a description line.
class AchievementOption : public BasicOption {
 public:
  AchievementOption(int index, const Achievement& achievement);
  MenuValue get() const override { return achievement_; }
  void set_text(const std::string&) override {}
  int width() const override { return 220; }
  int height() const override { return 16 + 16 * num_lines; }
  void draw(Surface& surf, int x, int y) override;
  ColorName get_color() const;

  std::vector<std::string> lines;
  int num_lines = 0;

 private:
  const Achievement* achievement_;
};

}  // namespace qv::menu_options
