/*
 * Draws the pointing hand beside a menu row. Both draw methods clamp the hand's left edge onto the
 * surface, add the bob found at counter, record and blit the image, and then shorten the glide.
 * The glide therefore advances with drawing, while the bob waits for update().
 */
#include "engine/menus/menu_cursor.h"

#include <algorithm>

#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/text_layout_recorder.h"
#include "engine/platform/surface_ops.h"

namespace qv::menus {

Cursor::Cursor(std::string image, bool mirror) : sprite(std::move(image)), mirrored(mirror) {}

// A plain hand is fetched again at each call. A mirrored one is flipped once and kept, but an
// empty fetch is not kept, so the next call tries again.
const Surface& Cursor::image(SpriteDict& sprites) {
  if (!mirrored) {
    image_ = sprites.get(sprite);
  } else if (image_.empty()) {
    const Surface plain = sprites.get(sprite);
    if (!plain.empty()) image_ = engine::flip_horiz(plain);
  }
  return image_;
}

int Cursor::on_surface(const Surface& surf, SpriteDict& sprites, int left) {
  const int width = image(sprites).get_width();
  // Leaves room for the widest bob: a 16 pixel hand on a 240 pixel surface stands at 220 at most.
  const int most = surf.get_width() - width - HAND_BOB_MOST;
  return std::max(0, std::min(left, most));
}

void Cursor::update_y_offset() { y_offset = glide_toward_zero(y_offset); }

Surface& Cursor::draw(Surface& surf, SpriteDict& sprites, int x, int y) {
  const int left = on_surface(surf, sprites, x - 12);
  // A hand pushed in from the left edge already stands as close to its row
  // as it may: bobbing right would carry it into the row's first letter.
  const int bob = left > x - 12 ? 0 : HAND_BOB[static_cast<std::size_t>(counter)];
  const engine::Point at{left + bob, y + 3 + y_offset};
  note_picture("menu cursor", surf, image(sprites), at);
  engine::blit(surf, image(sprites), at);
  update_y_offset();
  return surf;
}

Surface& Cursor::draw_vert(Surface& surf, SpriteDict& sprites, int x, int y) {
  const engine::Point at{on_surface(surf, sprites, x - 12),
                         y + 3 + y_offset + HAND_BOB[static_cast<std::size_t>(counter)]};
  note_picture("menu cursor", surf, image(sprites), at);
  engine::blit(surf, image(sprites), at);
  update_y_offset();
  return surf;
}

}  // namespace qv::menus
