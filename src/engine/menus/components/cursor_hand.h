#pragma once
// The hand of the grid choice menu: it bobs sideways (one step of the
// shared 32-step table a frame), glides 12 pixels vertically in steps of 4
// after a move between rows, and is drawn bobbing, still or not at all as
// its owner asks each frame.

#include <string>

#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"

namespace qv {
class SpriteDict;
}  // namespace qv

namespace qv::menus {

enum class CursorDrawMode { NO_DRAW = 0, DRAW = 1, DRAW_STATIC = 2 };

class CursorHand {
 public:
  // The cursor moved up: the hand starts 12 pixels below its new place.
  void y_offset_up() { y_offset_ = 12; }
  void y_offset_down() { y_offset_ = -12; }
  int get_offset() const;
  void update() { bob_ = (bob_ + 1) % 32; }
  void update_y_offset();
  // DRAW: at (x + bob, y + glide); DRAW_STATIC: at (x, y + glide);
  // NO_DRAW: nothing. The glide moves on in every mode.
  Surface& draw(Surface& surf, SpriteDict& sprites, engine::Point topleft);

  CursorDrawMode mode = CursorDrawMode::DRAW;
  int y_offset() const { return y_offset_; }

 private:
  int bob_ = 0;
  int y_offset_ = 0;
};

}  // namespace qv::menus
