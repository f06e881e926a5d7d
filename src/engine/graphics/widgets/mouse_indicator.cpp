/*
 * Adds an arrow to the picture when the mouse is near a screen edge. Only two sprites are loaded;
 * the constructor mirrors them for the opposite edges, and if either is missing nothing is drawn.
 */
#include "engine/graphics/widgets/mouse_indicator.h"

#include "engine/core/input_manager.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/platform/blend.h"
#include "engine/platform/surface_ops.h"
#include "utilities/constants.h"

namespace qv::widgets {

MouseIndicator::MouseIndicator()
    : right_(sprites().get("mouse_indicator_right", "")), top_(sprites().get("mouse_indicator_top", "")) {
  if (right_) left_ = engine::flip_horiz(right_);
  if (top_) bottom_ = engine::flip_vert(top_);
}

void MouseIndicator::draw(Surface& surf) const { draw(surf, get_input_manager().get_real_mouse_position()); }

void MouseIndicator::draw(Surface& surf, std::optional<engine::Point> mouse) const {
  if (!mouse || !right_ || !top_) return;
  const auto add = [&](const Surface& arrow, engine::Point at) {
    engine::blit(surf, arrow, at, std::nullopt, engine::BLEND_RGB_ADD);
  };
  // The chain draws one arrow at most, so in a corner the side arrow wins: a mouse at (5, 5) gets
  // only the left one.
  if (mouse->x <= 16)
    add(left_, {0, 0});
  else if (mouse->x >= WINWIDTH - 16)
    add(right_, {WINWIDTH - right_.get_width(), 0});
  else if (mouse->y <= 16)
    add(top_, {0, 0});
  else if (mouse->y >= WINHEIGHT - 16)
    add(bottom_, {0, WINHEIGHT - bottom_.get_height()});
}

}  // namespace qv::widgets
