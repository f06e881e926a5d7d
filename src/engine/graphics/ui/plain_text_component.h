#pragma once
// PlainTextComponent: text wrapped to the component's inner width, one
// PlainTextLine child per line stacked top to bottom, of which the first
// `num_visible_chars` characters show; the true height holds every line
// and, with `max_lines`, the visible window that many, scrolled by lines.
// Without wrap the whole text is one line child named "line1".
//
// An inner width of 0 or less (a box mid-animation or not laid out yet)
// gives no lines rather than failing inside the frame.

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "engine/graphics/ui/plain_text_line.h"
#include "engine/graphics/ui/text_properties.h"
#include "engine/graphics/ui/ui_metric.h"

namespace qv::ui_framework {

// Where set_scroll_height goes: a line number (from 1), a scroll position
// given as a text ("50%", "12px") or a metric, or nothing (the top).
using ScrollHeight = std::variant<std::monostate, double, std::string, UIMetric>;

class PlainTextComponent : public TextComponentBase {
 public:
  explicit PlainTextComponent(std::string name = "", UIComponent* parent = nullptr, std::string text = "",
                              std::string font_name = "text");

  const std::string& text() const { return text_; }
  int num_visible_chars() const { return num_visible_chars_; }

  // The line (from 1, fractional between lines) at the top of the window.
  double scrolled_line() const;
  // A line number is clamped to 1 .. the number of lines.
  void set_scroll_height(const ScrollHeight& scroll_to);
  // The nearest whole line (halves to the even neighbour).
  void scroll_to_nearest_line();

  // The text, all of it visible.
  virtual void set_text(std::string text);
  void set_number_visible_chars(int num);
  // Its own font and that of every line child.
  void set_font_name(std::string font_name) override;

  bool should_redraw() const override;
  void did_redraw() override;
  void _reset(const std::string& reason) override;

 protected:
  // For subclasses that set their own fields before laying out.
  struct Deferred {};
  PlainTextComponent(Deferred, std::string name, UIComponent* parent, std::string text, std::string font_name);

  // The text wrapped to the inner width with each line ending in one
  // space; nothing for an empty text or an inner width of 0 or less.
  std::vector<std::string> wrap_lines(const std::string& text) const;
  // Gives the component `count` line children (new empty ones in its font
  // when the count changes, else the present ones) with these texts on the
  // first and empty text on the rest, then sets the heights.
  void set_lines(std::size_t count, const std::vector<std::string>& texts);
  // The heights: one font height per line child (at least one), the
  // visible window `max_lines` of them when that is above 0.
  void fit_height();
  PlainTextLine& line(std::size_t i) const;

  void set_visible_chars_field(int num) { num_visible_chars_ = num; }
  void set_text_field(std::string text) { text_ = std::move(text); }

  // Lays the text out into line children and sets the heights.
  virtual void lay_out();
  void text_property_written() override { lay_out(); }

  std::string text_;
  int num_visible_chars_ = 0;
  std::string drawn_text_;
  int drawn_visible_ = 0;
  std::string drawn_font_;
};

}  // namespace qv::ui_framework
