/*
 * Builds a row from two children, an icon component and a text line, and keeps the pair within the
 * row's maximum width by changing the font. The constructor makes the parts first, then sets size
 * and layout, and adds the children last. Replacing a part marks the row for redraw, while the
 * width check runs at construction and again in _reset.
 */
#include "engine/graphics/ui/icon_row.h"

#include <algorithm>
#include <utility>

#include "engine/platform/surface_ops.h"
#include "utilities/constants.h"

namespace qv::ui_framework {

IconRow::IconRow(std::string name, UIComponent* parent, MetricInput width, MetricInput height, std::string text,
                 IconInput icon, HAlignment text_align, std::string font, std::any data)
    : UIComponent(std::move(name), parent), data_(std::move(data)) {
  text_ = std::make_shared<PlainTextLine>(text, this, text, std::move(font));
  text_->set_h_alignment(text_align);
  // The text line must exist by now, because an absent icon becomes a box as tall as that line.
  icon_ = process_icon(std::move(icon));
  const int reference = parent ? parent->height() : WINHEIGHT;
  const int height_px = UIMetric::parse(height).to_pixels(reference);
  // A height of 0% gives 0 pixels, so the row then takes its icon's height.
  set_size(std::move(width), std::max(height_px, icon_->height()));
  if (text_align == HAlignment::LEFT) {
    set_layout(UILayoutType::LIST);
    set_list_style(ListLayoutStyle::ROW);
  }
  add_parts();
  update_font();
}

void IconRow::add_parts() {
  add_child(icon_);
  add_child(text_);
}

void IconRow::set_text(std::string text) {
  if (text_->text() != text) set_should_redraw();
  text_->set_text(std::move(text));
}

void IconRow::set_icon(IconInput icon) {
  icon_ = process_icon(std::move(icon));
  // Both children are added again so that the icon stays first, ahead of the text in the row
  // layout.
  remove_all_children();
  add_parts();
  set_should_redraw();
}

std::shared_ptr<UIComponent> IconRow::process_icon(IconInput icon) const {
  if (auto* component = std::get_if<std::shared_ptr<UIComponent>>(&icon); component && *component)
    return *component;
  if (auto* surf = std::get_if<Surface>(&icon); surf && *surf) return from_existing_surf(*surf);
  return from_existing_surf(engine::create_surface({0, text_->height()}, true));
}

void IconRow::update_font() {
  // A sum equal to the maximum still fits: 20 + 60 against 80 keeps the font.
  if (icon_->width() + text_->twidth() > max_width()) text_->set_font_name("narrow");
}

Vec2 IconRow::get_text_topleft() {
  const UILayoutHandler::Positions& positions = layout_handler().generate_child_positions(true);
  for (std::size_t i = 0; i < children().size() && i < positions.size(); ++i)
    if (children()[i] == text_ && positions[i]) return *positions[i];
  return {};
}

void IconRow::_reset(const std::string& /*reason*/) { update_font(); }

}  // namespace qv::ui_framework
