#pragma once
// IconRow: an icon followed by a line of text, carrying a payload (a menu
// entry's identifier, the unit it stands for). With left-aligned text the
// two sit side by side; with CENTER or RIGHT text the icon stays at the
// top left and the text places itself by its own alignment. A row whose
// icon and text no longer fit its maximum width switches the text to the
// "narrow" font for good.

#include <any>
#include <memory>
#include <string>
#include <variant>

#include "engine/graphics/ui/plain_text_line.h"
#include "engine/graphics/ui/ui_component.h"
#include "engine/platform/surface.h"
#include "utilities/enums.h"
#include "utilities/vec2.h"

namespace qv::ui_framework {

// What a row's icon may be given as: nothing, a picture, or a component.
using IconInput = std::variant<std::monostate, Surface, std::shared_ptr<UIComponent>>;

class IconRow : public UIComponent {
 public:
  // `height` is measured against the parent's visible height (160 without
  // a parent); the row is at least as tall as its icon.
  explicit IconRow(std::string name = "", UIComponent* parent = nullptr, MetricInput width = "100%",
                   MetricInput height = "0%", std::string text = "", IconInput icon = {},
                   HAlignment text_align = HAlignment::LEFT, std::string font = "text", std::any data = {});

  PlainTextLine& text() const { return *text_; }
  UIComponent& icon() const { return *icon_; }
  const std::any& data() const { return data_; }

  void set_text(std::string text);
  void set_data(std::any data) { data_ = std::move(data); }
  void set_icon(IconInput icon);
  // A component as it is; a picture wrapped; nothing as a transparent box
  // 0 wide and as tall as the text line.
  std::shared_ptr<UIComponent> process_icon(IconInput icon) const;
  // Switches the text to "narrow" when icon and text exceed the maximum
  // width; nothing switches it back.
  void update_font();
  // The text's position within the row.
  Vec2 get_text_topleft();

  void _reset(const std::string& reason) override;

 private:
  void add_parts();

  std::shared_ptr<PlainTextLine> text_;
  std::shared_ptr<UIComponent> icon_;
  std::any data_;
};

}  // namespace qv::ui_framework
