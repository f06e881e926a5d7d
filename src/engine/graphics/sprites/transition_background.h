#pragma once
// TransitionBackground: one picture tiled over the screen and scrolled
// diagonally (or only sideways), fading in over 833 ms: the chapter title
// and game-over screens.

#include <cstdint>
#include <optional>

#include "engine/platform/surface.h"

namespace qv {

class TransitionBackground {
 public:
  enum class State { in, normal };

  static constexpr int speed = 25;        // milliseconds a pixel
  static constexpr int fade_speed = 833;  // milliseconds of the fade-in

  explicit TransitionBackground(Surface image, bool fade = true);

  // Scrolls by the time since the last update; in `in`, fades from the
  // first update on. True once the fade-in is over.
  bool update();
  // Tiles from (-counter, -counter), or (-counter, 0) without vertical
  // movement, in whole pixels, at the current fade.
  void draw(Surface& surf);
  // Fills the surface with opaque black and draws over it, as a fill and
  // draw would. On an opaque surface each tile is the picture laid over
  // black once per fade, so a frame only copies rows.
  void draw_on_black(Surface& surf);
  void set_y_movement(bool flag) { y_movement = flag; }
  // Sets the time scrolled from, so time spent before the background shows
  // does not jump the scroll.
  void set_update(std::int64_t time) { last_update = time; }

  Surface image;
  int width = 0;
  int height = 0;
  double counter = 0;  // pixels scrolled, below width
  std::int64_t last_update = 0;
  bool y_movement = true;
  double fade = 0;  // 1 invisible .. 0 opaque
  std::optional<std::int64_t> fade_update;
  State state = State::normal;

 private:
  // Tiles from (-counter, -counter), or (-counter, 0).
  void tile_over(Surface& surf, const Surface& tile) const;

  Surface on_black_;  // the picture over black at on_black_fade_
  double on_black_fade_ = 0;
};

}  // namespace qv
