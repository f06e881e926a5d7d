/*
 * Measures its text when it is built or changed, and paints it into a background picture in
 * _reset. did_redraw saves the text and font that were drawn, and should_redraw compares the
 * current ones with them.
 */
#include "engine/graphics/ui/plain_text_line.h"

#include <utility>

#include "engine/graphics/text/text_render.h"
#include "engine/platform/surface_ops.h"

namespace qv::ui_framework {

PlainTextLine::PlainTextLine(std::string name, UIComponent* parent, std::string text, std::string font_name)
    : TextComponentBase(std::move(name), parent, std::move(font_name)), text_(std::move(text)) {
  resize();
}

void PlainTextLine::set_text(std::string text) {
  if (text_ == text) return;
  text_ = std::move(text);
  resize();
}

bool PlainTextLine::should_redraw() const {
  return text_ != drawn_text_ || text_props().font_name != drawn_font_;
}

void PlainTextLine::did_redraw() {
  drawn_text_ = text_;
  drawn_font_ = text_props().font_name;
}

void PlainTextLine::resize() {
  const std::string& font = text_props().font_name;
  set_size(text_width(font, text_) + 1, font_height());
}

void PlainTextLine::_reset(const std::string& /*reason*/) {
  // The picture takes its size from tsize, so the size has to be current before the picture is
  // created.
  resize();
  Surface picture = engine::create_surface(tsize(), true);
  engine::fill(picture, props().bg_color);
  render_text(picture, {text_props().font_name}, {text_}, {""}, {0, 0});
  set_background(std::move(picture));
}

}  // namespace qv::ui_framework
