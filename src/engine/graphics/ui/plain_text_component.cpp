/*
 * Turns a string into a column of line children and keeps the component's height and scroll in
 * step with them. In the wrapped case lay_out splits the text and hands the result to set_lines,
 * which fills the children and calls fit_height. Setting the text or the visible count only
 * changes fields: should_redraw sees that they differ from the values did_redraw saved, and _reset
 * lays the text out.
 */
#include "engine/graphics/ui/plain_text_component.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/utf8.h"
#include "utilities/math_utils.h"

namespace qv::ui_framework {

// Does not lay out: a virtual call made here would run this class's lay_out instead of a
// subclass's, before the subclass's own fields exist.
PlainTextComponent::PlainTextComponent(Deferred, std::string name, UIComponent* parent, std::string text,
                                       std::string font_name)
    : TextComponentBase(std::move(name), parent, std::move(font_name)), text_(std::move(text)) {
  set_layout(UILayoutType::LIST);
  set_list_style(ListLayoutStyle::COLUMN);
}

PlainTextComponent::PlainTextComponent(std::string name, UIComponent* parent, std::string text,
                                       std::string font_name)
    : PlainTextComponent(Deferred{}, std::move(name), parent, std::move(text), std::move(font_name)) {
  num_visible_chars_ = static_cast<int>(utf8::length(text_));
  lay_out();
}

double PlainTextComponent::scrolled_line() const {
  const int fh = font_height();
  return fh > 0 ? static_cast<double>(scroll().y) / fh + 1 : 1;
}

void PlainTextComponent::set_scroll_height(const ScrollHeight& scroll_to) {
  if (const double* line_number = std::get_if<double>(&scroll_to)) {
    // At least 1, so that the clamp's upper bound does not fall below its lower one when there are
    // no children.
    const double lines = static_cast<double>(std::max<std::size_t>(children().size(), 1));
    const double line = std::clamp(*line_number, 1.0, lines);
    set_scroll(0, (line - 1) * font_height());
  } else if (const std::string* position = std::get_if<std::string>(&scroll_to)) {
    set_scroll(0, *position);
  } else if (const UIMetric* metric = std::get_if<UIMetric>(&scroll_to)) {
    set_scroll(0, *metric);
  } else {
    set_scroll(0, 0);
  }
}

void PlainTextComponent::scroll_to_nearest_line() {
  const int fh = font_height();
  if (fh <= 0) return;
  const double line = round_half_even(static_cast<double>(scroll().y) / fh) + 1;
  set_scroll(0, (line - 1) * fh);
}

void PlainTextComponent::set_text(std::string text) {
  text_ = std::move(text);
  num_visible_chars_ = static_cast<int>(utf8::length(text_));
}

void PlainTextComponent::set_number_visible_chars(int num) { num_visible_chars_ = num; }

void PlainTextComponent::set_font_name(std::string font_name) {
  // set_lines reuses present children without touching their font, so each line has to be switched
  // here.
  for (const auto& child : children())
    if (auto* text_line = dynamic_cast<PlainTextLine*>(child.get())) text_line->set_font_name(font_name);
  TextComponentBase::set_font_name(std::move(font_name));
}

bool PlainTextComponent::should_redraw() const {
  return UIComponent::should_redraw() || text_ != drawn_text_ || num_visible_chars_ != drawn_visible_ ||
         text_props().font_name != drawn_font_;
}

void PlainTextComponent::did_redraw() {
  drawn_text_ = text_;
  drawn_visible_ = num_visible_chars_;
  drawn_font_ = text_props().font_name;
}

void PlainTextComponent::_reset(const std::string& /*reason*/) { lay_out(); }

std::vector<std::string> PlainTextComponent::wrap_lines(const std::string& text) const {
  if (text.empty() || iwidth() <= 0) return {};
  return line_wrap(text_props().font_name, text, iwidth(), true);
}

PlainTextLine& PlainTextComponent::line(std::size_t i) const {
  return static_cast<PlainTextLine&>(*children()[i]);
}

void PlainTextComponent::set_lines(std::size_t count, const std::vector<std::string>& texts) {
  if (children().size() != count) {
    remove_all_children();
    for (std::size_t i = 0; i < count; ++i)
      add_child(std::make_shared<PlainTextLine>("", this, "", text_props().font_name));
  }
  for (std::size_t i = 0; i < count; ++i) line(i).set_text(i < texts.size() ? texts[i] : std::string());
  fit_height();
}

void PlainTextComponent::fit_height() {
  const int fh = font_height();
  const int lines = std::max(static_cast<int>(children().size()), 1);
  set_height(fh * lines);
  // With 5 lines, max_lines 3 and a font height of 16, the height is 80 and the maximum height 48.
  if (text_props().max_lines > 0) set_max_height(fh * std::min(lines, text_props().max_lines));
}

void PlainTextComponent::lay_out() {
  if (text_props().wrap) {
    // The whole text decides how many lines there are and the visible prefix only what they hold,
    // so the height stays put while characters appear. A negative count shows nothing.
    const std::vector<std::string> all = wrap_lines(text_);
    const std::size_t shown = static_cast<std::size_t>(std::max(num_visible_chars_, 0));
    const std::vector<std::string> visible = wrap_lines(std::string(utf8::substr(text_, 0, shown)));
    set_lines(all.size(), visible);
    return;
  }
  // Lines made by set_lines have empty names, so a single wrapped line is not mistaken for the
  // unwrapped one and is replaced.
  const bool single = children().size() == 1 && children().front()->name() == "line1" &&
                      dynamic_cast<PlainTextLine*>(children().front().get());
  if (!single) {
    remove_all_children();
    add_child(std::make_shared<PlainTextLine>("line1", this, "", text_props().font_name));
  }
  line(0).set_text(text_);
  fit_height();
}

}  // namespace qv::ui_framework
