#pragma once
// SpriteBackground: one still picture centred on the screen, fading in
// and out over 25 frames.

#include "engine/platform/surface.h"

namespace qv {

class SpriteBackground {
 public:
  enum class State { in, normal, out };

  // With fade the picture starts invisible and fades in.
  explicit SpriteBackground(Surface image, bool fade = true);

  // Draws the picture centred at its current fade (4 % more or less each
  // draw); true, drawing nothing, once a fade-out has finished.
  bool draw(Surface& surf);
  // Continue from the current fade value.
  void fade_in() { state = State::in; }
  void fade_out() { state = State::out; }

  Surface image;  // its own copy
  int fade = 0;  // 0 opaque .. 100 invisible
  State state = State::normal;
};

}  // namespace qv
