/*
 * Implements the plain menu entries: text, narrow text, the empty entry, portraits and chibis.
 * Text entries keep translated text and place it by an anchor taken from their current width(), so
 * size and drawing stay in step. Picture entries keep only a portrait nid and fetch the image anew
 * at each draw.
 */
#include "engine/menus/typed_options/generic_options.h"

#include "engine/graphics/sprites/icons.h"
#include "engine/menus/options/menu_row.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"
#include "engine/platform/surface_ops.h"

namespace qv::menus {

namespace {

constexpr std::pair<int, int> TEXT_PADDING{5, 5};
constexpr int CHIBI = 32;

// An empty display text counts as none here, so the value is shown in its place.
std::string shown_text(const std::string& value, const std::optional<std::string>& display_text) {
  return translate(display_text && !display_text->empty() ? *display_text : value);
}

}  // namespace

void draw_selection_strip(Surface& surf, SpriteDict& sprites, int x, int y, int menu_width) {
  menu_options::draw_highlight_strip(surf, sprites, x, y, menu_width);
}

TextOption::TextOption(int index, std::string value, std::optional<std::string> display_text, int width, int height,
                       bool ignore, std::string font, std::string text_color, HAlignment align)
    : BaseOption(index, value, shown_text(value, display_text), width, height, ignore),
      font_(std::move(font)),
      text_color_(std::move(text_color)),
      align_(align) {}

// The text is settled before the move, because it may be taken from `value`.
void TextOption::set(std::string value, std::optional<std::string> display_text) {
  display_text_ = shown_text(value, display_text);
  value_ = std::move(value);
}

// Zero means measure: a text 40 pixels wide gives 64. It is measured at each call, so it follows a
// later set().
int TextOption::width() const { return width_ != 0 ? width_ : text_width(font_, display_text_) + 24; }

// width() is virtual, so NarrowOption reuses this with its own tighter cell.
void TextOption::draw(Surface& surf, int x, int y) {
  const int anchor = anchor_align(x, width(), align_, TEXT_PADDING);
  render_text(surf, {font_}, {display_text_}, {get_color()}, {anchor, y}, align_);
}

int NarrowOption::width() const { return width_ != 0 ? width_ : text_width(font_, display_text_); }

// The height of 0 makes the base class answer 16, and a width of 0 makes it answer 80.
NullOption::NullOption(int index, std::string display_text, int width, std::string font, std::string text_color,
                       HAlignment align)
    : BaseOption(index, std::monostate{}, std::move(display_text), width, 0, false),
      font_(std::move(font)),
      text_color_(std::move(text_color)),
      align_(align) {}

void NullOption::draw(Surface& surf, int x, int y) {
  const int anchor = anchor_align(x, width(), align_, TEXT_PADDING);
  render_text(surf, {font_}, {display_text_}, {text_color_}, {anchor, y}, align_);
}

BasicPortraitOption::BasicPortraitOption(int index, std::string portrait_nid, int width, int height, bool ignore)
    : BaseOption(index, portrait_nid, portrait_nid, width, height, ignore) {}

// A portrait without an image leaves the cell untouched.
void BasicPortraitOption::draw(Surface& surf, int x, int y) {
  const PortraitPicture portrait = get_portrait_from_nid(value_);
  if (portrait.image) engine::blit(surf, portrait.image, {x, y});
}

BasicChibiOption::BasicChibiOption(int index, std::string portrait_nid, int width, int height, bool ignore)
    : BaseOption(index, portrait_nid, portrait_nid, width, height, ignore) {}

void BasicChibiOption::draw(Surface& surf, int x, int y) {
  // The chibi is drawn on its own 32 x 32 surface first, so nothing of it can spill over the
  // cell's edge.
  Surface chibi = engine::create_surface({CHIBI, CHIBI}, true);
  draw_chibi(chibi, value_, engine::Point{0, 0});
  engine::blit(surf, chibi, {x, y});
}

}  // namespace qv::menus
