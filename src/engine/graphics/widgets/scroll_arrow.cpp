/*
 * Cuts the current frame from an arrow sheet and shifts it by the pending kick. Both the frame
 * counter and the kick advance inside draw(), so it should be called once a frame. pulse() only
 * rewinds the kick table and speeds up the counter.
 */
#include "engine/graphics/widgets/scroll_arrow.h"

#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/platform/surface_ops.h"

namespace qv::widgets {

namespace {

// Up and left are the images as drawn; down and right are them turned half
// a turn.
Surface arrow_image(ArrowDirection direction) {
  const bool vertical = direction == ArrowDirection::UP || direction == ArrowDirection::DOWN;
  const Surface base = sprites().get(vertical ? "scroll_arrows" : "page_arrows", "");
  // A missing sheet is returned as it is, before the flips; draw() then skips the blit.
  if (!base) return base;
  if (direction == ArrowDirection::UP || direction == ArrowDirection::LEFT) return base;
  return engine::flip_vert(engine::flip_horiz(base));
}

}  // namespace

ScrollArrow::ScrollArrow(ArrowDirection direction, Point topleft, double offset)
    : direction_(direction), topleft_(topleft), image_(arrow_image(direction)), arrow_counter_(offset) {}

void ScrollArrow::pulse() {
  arrow_counter_.pulse();
  next_kick_ = 0;
}

void ScrollArrow::draw(Surface& surf) {
  arrow_counter_.update();
  const int f = arrow_counter_.get();
  // Past the end of the table the index stays put and the kick is 0. Kicks are used up even when
  // there is no image.
  const int k = next_kick_ < kKicks.size() ? kKicks[next_kick_++] : 0;
  if (!image_) return;
  const int x = topleft_.x, y = topleft_.y;
  switch (direction_) {
    // Vertical sheets stack their frames 8 pixels apart and horizontal ones set them side by side.
    // The sign of the kick follows the way the arrow points.
    case ArrowDirection::UP: engine::blit(surf, image_, {x, y - k}, engine::Rect{0, 8 * f, 14, 8}); break;
    case ArrowDirection::DOWN: engine::blit(surf, image_, {x, y + k}, engine::Rect{0, 8 * f, 14, 8}); break;
    case ArrowDirection::LEFT: engine::blit(surf, image_, {x - k, y}, engine::Rect{8 * f, 0, 8, 14}); break;
    case ArrowDirection::RIGHT: engine::blit(surf, image_, {x + k, y}, engine::Rect{8 * f, 0, 8, 14}); break;
  }
}

}  // namespace qv::widgets
