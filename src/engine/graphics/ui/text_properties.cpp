/*
 * Looks a text component's font up by name on each call and lets its text properties be changed. A
 * changed value first refreshes the base component's cached pixels and redraw mark, and only then
 * calls the text_property_written hook, so an override works with current sizes.
 */
#include "engine/graphics/ui/text_properties.h"

#include <utility>

#include "engine/graphics/text/bmp_font.h"
#include "engine/graphics/text/font_registry.h"

namespace qv::ui_framework {

const BmpFont* TextProperties::font() const { return fonts().resolve(font_name); }

TextComponentBase::TextComponentBase(std::string name, UIComponent* parent, std::string font_name)
    : UIComponent(std::move(name), parent) {
  // Set directly rather than through set_font_name, because a virtual call from a constructor does
  // not reach a subclass's override.
  text_props_.font_name = std::move(font_name);
}

int TextComponentBase::font_height() const {
  const BmpFont* font = text_props_.font();
  return font ? font->height() : 0;
}

void TextComponentBase::set_font_name(std::string font_name) {
  if (text_props_.font_name == font_name) return;
  text_props_.font_name = std::move(font_name);
  other_property_written();
  text_property_written();
}

void TextComponentBase::set_max_lines(int max_lines) {
  if (text_props_.max_lines == max_lines) return;
  text_props_.max_lines = max_lines;
  other_property_written();
  text_property_written();
}

void TextComponentBase::set_wrap(bool wrap) {
  if (text_props_.wrap == wrap) return;
  text_props_.wrap = wrap;
  other_property_written();
  text_property_written();
}

}  // namespace qv::ui_framework
