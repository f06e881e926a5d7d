#pragma once
// FlagSprite: the small waving flag over the node of the next level, cut
// 24 x 12 from the engine image "objective_flag" (the registry's fallback
// when it is missing) at the frame of the shared flag counter, so every
// flag on screen waves in step.

#include <array>

#include "engine/platform/surface.h"

namespace qv {

class SpriteDict;

class FlagSprite {
 public:
  static constexpr int WIDTH = 24;
  static constexpr int HEIGHT = 12;
  static constexpr int FRAMES = 4;

  // Cuts the frames from the image in `sprites`.
  explicit FlagSprite(SpriteDict& sprites);

  // The frame of the shared counter: a view of the image, not a copy.
  const Surface& sprite() const;

 private:
  std::array<Surface, FRAMES> frames_;
};

}  // namespace qv
