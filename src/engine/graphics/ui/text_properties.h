#pragma once
// TextProperties: what a text component adds to the properties every UI
// component has (its font, a line limit and whether it wraps), and
// TextComponentBase, the component that carries them. Writing one of them
// recomputes the component's cached values and marks it for redraw.

#include <string>

#include "engine/graphics/ui/ui_component.h"

namespace qv {
class BmpFont;
}

namespace qv::ui_framework {

struct TextProperties {
  std::string font_name = "text";
  int max_lines = 0;  // 0: no limit
  bool wrap = true;

  // The font registered under font_name (the font "text" for a name the
  // registry lacks), so it always follows the name.
  const BmpFont* font() const;
};

class TextComponentBase : public UIComponent {
 public:
  explicit TextComponentBase(std::string name = "", UIComponent* parent = nullptr, std::string font_name = "text");

  const TextProperties& text_props() const { return text_props_; }
  // The height of the font; 0 when not even the font "text" is registered.
  int font_height() const;

  virtual void set_font_name(std::string font_name);
  void set_max_lines(int max_lines);
  void set_wrap(bool wrap);

 protected:
  // Recomputes the component's own text layout after a property write.
  virtual void text_property_written() {}

 private:
  TextProperties text_props_;
};

}  // namespace qv::ui_framework
