#pragma once
// Cursor: the hand of the classic menus. It bobs sideways through a
// 32-step table (one step a frame through update()) and, after a move
// between rows, glides 12 pixels vertically in steps of 4 from the row it
// left, one step at each draw. A mirrored hand faces the other way.

#include <algorithm>
#include <array>
#include <string>

#include "engine/platform/surface.h"

namespace qv {
class SpriteDict;
}  // namespace qv

namespace qv::menus {

// The sideways bob of both menu generations' hands, one step a frame.
inline constexpr std::array<int, 32> HAND_BOB = {0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 3, 3,
                                                 4, 4, 4, 4, 4, 4, 4, 3, 3, 2, 2, 2, 1, 1, 1, 1};
inline constexpr int HAND_BOB_MOST = 4;

// The glide after a move between rows: 4 pixels toward 0 without passing it.
inline int glide_toward_zero(int offset) { return offset > 0 ? std::max(0, offset - 4) : std::min(0, offset + 4); }

class Cursor {
 public:
  // The engine image "menu_hand" unless another image is given.
  explicit Cursor(std::string sprite = "menu_hand", bool mirrored = false);

  // The hand starts one row lower (up) or higher (down) and glides.
  void y_offset_up() { y_offset = 12; }
  void y_offset_down() { y_offset = -12; }
  void update() { counter = (counter + 1) % 32; }
  // 4 pixels toward 0 without passing it.
  void update_y_offset();
  // At (x - 12 + bob, y + 3 + glide); then the glide moves on. A hand
  // that would leave the surface (a menu close to the screen's edge) is
  // moved in just far enough to show whole, bob and all; pushed in from the
  // left edge, it keeps still.
  Surface& draw(Surface& surf, SpriteDict& sprites, int x, int y);
  // The same with the bob vertical.
  Surface& draw_vert(Surface& surf, SpriteDict& sprites, int x, int y);

  std::string sprite;
  bool mirrored = false;
  int counter = 0;
  int y_offset = 0;

 private:
  // The image to draw: the sprite, or its mirror made at the first draw.
  const Surface& image(SpriteDict& sprites);
  // The hand's unbobbed left edge, moved onto the surface.
  int on_surface(const Surface& surf, SpriteDict& sprites, int left);
  Surface image_;
};

}  // namespace qv::menus
