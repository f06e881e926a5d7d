#include "engine/menus/menu_cursor.h"

#include <algorithm>
#include <array>

#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/platform/surface_ops.h"

namespace qv::menus {

namespace {

constexpr std::array<int, 32> BOB = {0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 3, 3,
                                     4, 4, 4, 4, 4, 4, 4, 3, 3, 2, 2, 2, 1, 1, 1, 1};

}  // namespace

Cursor::Cursor(std::string image) : sprite(std::move(image)) {}

void Cursor::update_y_offset() {
  if (y_offset > 0) y_offset = std::max(0, y_offset - 4);
  else if (y_offset < 0) y_offset = std::min(0, y_offset + 4);
}

Surface& Cursor::draw(Surface& surf, int x, int y) {
  engine::blit(surf, sprites().get(sprite), {x - 12 + BOB[static_cast<std::size_t>(counter)], y + 3 + y_offset});
  update_y_offset();
  return surf;
}

Surface& Cursor::draw_vert(Surface& surf, int x, int y) {
  engine::blit(surf, sprites().get(sprite), {x - 12, y + 3 + y_offset + BOB[static_cast<std::size_t>(counter)]});
  update_y_offset();
  return surf;
}

}  // namespace qv::menus
