/*
 * Draws the menu hand and steps its vertical glide; the sideways bob advances separately, through
 * update().
 */
#include "engine/menus/components/cursor_hand.h"

#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/menus/menu_cursor.h"
#include "engine/platform/surface_ops.h"

namespace qv::menus {

int CursorHand::get_offset() const { return HAND_BOB[static_cast<std::size_t>(bob_)]; }

void CursorHand::update_y_offset() { y_offset_ = glide_toward_zero(y_offset_); }

Surface& CursorHand::draw(Surface& surf, SpriteDict& sprites, engine::Point topleft) {
  if (mode == CursorDrawMode::DRAW)
    engine::blit(surf, sprites.get("menu_hand"), {topleft.x + get_offset(), topleft.y + y_offset_});
  else if (mode == CursorDrawMode::DRAW_STATIC)
    engine::blit(surf, sprites.get("menu_hand"), {topleft.x, topleft.y + y_offset_});
  // Stepped after the blit, so the first frame after a move down shows the full -12, then -8, -4
  // and 0.
  update_y_offset();
  return surf;
}

}  // namespace qv::menus
