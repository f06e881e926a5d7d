#pragma once
// The banner rows of the title screens: a text in the font "chapter"
// drawn over a background image, centred on the x it is given, with a
// pulsing outline. ChapterSelectOption tints its banner by a colour
// ("chapter_select_green"); ModeOption sits on "mode_bg" and draws its
// text plainly.

#include <string>

#include "engine/menus/options/menu_row.h"

namespace qv {
class SpriteDict;
}  // namespace qv

namespace qv::menu_options {

class TitleOption : public MenuRow {
 public:
  // The banners are images of `sprites`.
  TitleOption(SpriteDict& sprites, int index, std::string text, std::string option_bg_name);

  MenuValue get() const override { return text; }
  void set_text(const std::string& new_text) override;
  int width() const override;
  int height() const override;
  // The banner with its left edge at x - width / 2 and its top at y.
  void draw(Surface& surf, int x, int y) override;
  void draw_highlight(Surface& surf, SpriteDict& sprites, int x, int y, int menu_width) override;
  // The text centred on (cx, cy).
  virtual void draw_text(Surface& surf, int cx, int cy);

  std::string text;
  std::string display_text;
  std::string option_bg_name;

 protected:
  void draw_on(Surface& surf, int x, int y, const std::string& image_name);

 private:
  // The text drawn four times, a pixel off each side: made again only when
  // the text, its font or its colour changes.
  const Surface& outline(int w, int h, const std::string& colour);
  // The menu font when the words fit the banner's width, else the plain
  // "text" font, so that a long entry stays on its banner.
  const std::string& font_within(int banner_width);

  SpriteDict& sprites_;
  std::string menu_font_;
  std::string fitted_text_;
  std::string fitted_font_;
  int fitted_width_ = -1;

  Surface outline_;
  std::string outline_text_;
  std::string outline_font_;
  std::string outline_colour_;
};

class ChapterSelectOption : public TitleOption {
 public:
  ChapterSelectOption(SpriteDict& sprites, int index, std::string text, std::string option_bg_prefix,
                      std::string bg_color);

  void set_bg_color(const std::string& colour);
  void draw_flicker(Surface& surf, int x, int y);

  std::string option_bg_prefix;
  std::string bg_color;
};

class ModeOption : public TitleOption {
 public:
  ModeOption(SpriteDict& sprites, int index, std::string text);
  void draw_text(Surface& surf, int cx, int cy) override;
};

}  // namespace qv::menu_options
