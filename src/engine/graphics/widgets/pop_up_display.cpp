/*
 * Renders the text once per start and then animates it by a counter that each draw lowers by 5.
 * Time is thus measured in draws, so drawing twice a frame would double the speed.
 */
#include "engine/graphics/widgets/pop_up_display.h"

#include <string>

#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/text/text_render.h"
#include "engine/platform/surface_ops.h"

namespace qv::widgets {

PopUpDisplay::PopUpDisplay(Point topright) : topright_(topright) {}

void PopUpDisplay::start(std::int64_t amount) {
  if (amount >= 0)
    prepare("+" + std::to_string(amount), "text-green");
  else
    prepare(std::to_string(amount), "text-red");
}

void PopUpDisplay::start(const std::string& text) { prepare(text, "text-blue"); }

void PopUpDisplay::prepare(const std::string& text, const std::string& font) {
  update_num_ = 100;
  width_ = text_width(font, text) + 8;
  surf_ = engine::create_surface({width_, 16}, true);
  render_text(surf_, {font}, {text}, {""}, {0, 0});
}

void PopUpDisplay::draw(Surface& surf) {
  if (update_num_ <= kIdle) return;
  update_num_ -= 5;
  // The surface is 8 pixels wider than the text, so the text itself ends at topright_.x.
  const int x = topright_.x - width_ + 8;
  if (update_num_ > 0) {
    // The first draw has the counter at 95: 0.95 translucent and 19 pixels below its place.
    engine::blit(surf, image_mods::make_translucent(surf_, update_num_ / 100.0),
                 {x, topright_.y + update_num_ / 5});
  } else if (update_num_ >= -100) {
    engine::blit(surf, surf_, {x, topright_.y});
  } else {
    // Runs from -105 (0.05) to -200 (1.0), which is kIdle and stops further drawing.
    engine::blit(surf, image_mods::make_translucent(surf_, (-update_num_ - 100) / 100.0), {x, topright_.y});
  }
}

}  // namespace qv::widgets
