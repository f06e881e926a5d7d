#pragma once
// PlainTextLine: one line of text in a named bitmap font, drawn with the
// font's own colours (inline tags read as render_text reads them). It is as
// wide as the text plus one pixel and one font height tall, and renders its
// text again only when the text or the font changes.

#include <string>

#include "engine/graphics/ui/text_properties.h"

namespace qv::ui_framework {

class PlainTextLine : public TextComponentBase {
 public:
  explicit PlainTextLine(std::string name = "", UIComponent* parent = nullptr, std::string text = "",
                         std::string font_name = "text");

  const std::string& text() const { return text_; }
  void set_text(std::string text);

  // Only a change of text or font since the last drawing counts; the
  // redraw mark and the children do not.
  bool should_redraw() const override;
  void did_redraw() override;
  // Sizes the line and renders the text as its background picture.
  void _reset(const std::string& reason) override;

 protected:
  void text_property_written() override { resize(); }

 private:
  // (text width + 1, font height), kept current with every change so that
  // parents measure the line before it draws.
  void resize();

  std::string text_;
  std::string drawn_text_;
  std::string drawn_font_;
};

}  // namespace qv::ui_framework
