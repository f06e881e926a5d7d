/*
 * Draws a title row as a banner image with its words centred on top, ringed by an outline whose
 * tint pulses. The plain, highlighted and flickering looks differ only in the image name handed to
 * draw_on, which blits the banner, settles the font and then calls the virtual draw_text;
 * ModeOption replaces that last step. The fitted font and the outline picture are kept between
 * draws and remade when the values they depend on differ, so a new text needs no reset.
 */
#include "engine/menus/options/title_rows.h"

#include <cmath>
#include <numbers>
#include <string_view>

#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"

namespace qv::menu_options {

namespace {

constexpr ColorOffset OUTLINE_FROM{192, 248, 248};
constexpr ColorOffset OUTLINE_TO{56, 48, 40};

// 0 up to 1 and back over 1800 ms.
double outline_pulse() {
  // Half a sine wave, so the result never goes below 0: 450 ms gives 45 degrees and about 0.71,
  // 900 ms gives 90 degrees and 1.
  const double degrees = static_cast<double>((engine::get_time() / 10) % 180);
  return std::sin(degrees * std::numbers::pi / 180.0);
}

const std::string kNoColour;
// The words keep this far from either end of their banner.
constexpr int BANNER_TEXT_MARGIN = 4;
constexpr std::string_view FALLBACK_FONT = "text";

}  // namespace

TitleOption::TitleOption(SpriteDict& sprites, int index, std::string value, std::string bg_name)
    : MenuRow(index), text(std::move(value)), option_bg_name(std::move(bg_name)), sprites_(sprites) {
  display_text = translate(text);
  font = "chapter";
  // draw_on overwrites `font` on each draw, so the wanted font is kept apart; otherwise a row that
  // once fell back could not return to it.
  menu_font_ = font;
  color = "grey";
}

void TitleOption::set_text(const std::string& new_text) {
  text = new_text;
  display_text = translate(text);
}

int TitleOption::width() const { return sprites_.get(option_bg_name, "").get_width(); }

int TitleOption::height() const { return sprites_.get(option_bg_name, "").get_height(); }

// If the image is missing, the plain banner's size still places the words. A banner 90 by 24 at x
// 120, y 40 has its left edge at 75 and its words centred on (120, 53).
void TitleOption::draw_on(Surface& surf, int x, int y, const std::string& image_name) {
  const Surface banner = sprites_.get(image_name, "");
  const int w = banner ? banner.get_width() : width();
  const int h = banner ? banner.get_height() : height();
  if (banner) engine::blit(surf, banner, {x - w / 2, y});
  font = font_within(w);
  draw_text(surf, x, y + h / 2 + 1);
}

const std::string& TitleOption::font_within(int banner_width) {
  if (fitted_width_ != banner_width || fitted_text_ != display_text) {
    fitted_width_ = banner_width;
    fitted_text_ = display_text;
    // A banner 100 wide leaves 92 for the ink: 92 fits, 93 takes the fallback, which is not
    // measured in its turn.
    const bool fits = text_ink_width(menu_font_, display_text) <= banner_width - 2 * BANNER_TEXT_MARGIN;
    fitted_font_ = fits ? menu_font_ : std::string(FALLBACK_FONT);
  }
  return fitted_font_;
}

void TitleOption::draw(Surface& surf, int x, int y) { draw_on(surf, x, y, option_bg_name); }

void TitleOption::draw_highlight(Surface& surf, SpriteDict&, int x, int y, int) {
  draw_on(surf, x, y, option_bg_name + "_highlight");
}

void TitleOption::draw_text(Surface& surf, int cx, int cy) {
  const int w = text_width(font, display_text);
  const int h = font_height(font);
  const engine::Point topleft{cx - w / 2, cy - h / 2};
  const std::string& colour = color ? *color : kNoColour;
  const ColorOffset glow = image_mods::blend_colors(OUTLINE_FROM, OUTLINE_TO, outline_pulse());
  // The outline's picture holds all the ink, which may reach past the advance.
  engine::blit(surf, image_mods::change_color(outline(text_ink_width(font, display_text), h, colour), glow),
               {topleft.x - 1, topleft.y - 1});
  // Drawn after the outline, which would otherwise cover the edges of the letters.
  render_text(surf, {font}, {display_text}, {colour}, topleft);
}

const Surface& TitleOption::outline(int w, int h, const std::string& colour) {
  if (outline_ && outline_text_ == display_text && outline_font_ == font && outline_colour_ == colour) return outline_;
  outline_ = engine::create_surface({w + 4, h + 2}, true);
  // The words belong at (1, 1) here, which is why draw_text blits this picture one pixel up and
  // left.
  for (const engine::Point at : {engine::Point{1, 0}, {0, 1}, {1, 2}, {2, 1}})
    render_text(outline_, {font}, {display_text}, {colour}, at);
  outline_text_ = display_text;
  outline_font_ = font;
  outline_colour_ = colour;
  return outline_;
}

// The base is built first, so both strings are read for the image name before they are moved:
// "chapter_select" and "green" give "chapter_select_green".
ChapterSelectOption::ChapterSelectOption(SpriteDict& sprites, int index, std::string value, std::string prefix,
                                         std::string colour)
    : TitleOption(sprites, index, std::move(value), prefix + "_" + colour),
      option_bg_prefix(std::move(prefix)),
      bg_color(std::move(colour)) {}

void ChapterSelectOption::set_bg_color(const std::string& colour) {
  bg_color = colour;
  option_bg_name = option_bg_prefix + "_" + colour;
}

void ChapterSelectOption::draw_flicker(Surface& surf, int x, int y) {
  draw_on(surf, x, y, option_bg_name + "_flicker");
}

ModeOption::ModeOption(SpriteDict& sprites, int index, std::string value)
    : TitleOption(sprites, index, std::move(value), "mode_bg") {}

void ModeOption::draw_text(Surface& surf, int cx, int cy) {
  const int w = text_width(font, display_text);
  const int h = font_height(font);
  render_text(surf, {font}, {display_text}, {ignore ? "black" : "grey"}, {cx - w / 2, cy - h / 2});
}

}  // namespace qv::menu_options
