#pragma once
// ShimmeringMinimapMarker: the mark of an entity on the overworld minimap,
// the engine image "player_minimap_marker" cut into 16 frames side by side.
// The frame follows the shared six-frame counter, so every marker on
// screen shimmers in step.

#include <array>

#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"

namespace qv {

class SpriteDict;

class ShimmeringMinimapMarker {
 public:
  static constexpr int FRAMES = 16;

  // Cuts the frames from the image in `sprites`.
  explicit ShimmeringMinimapMarker(SpriteDict& sprites);

  // The frame shown at a count of the shared counter.
  static int frame_for_count(int count) { return ((count % FRAMES) + FRAMES) % FRAMES; }
  const Surface& sprite() const;
  engine::Size frame_size() const { return frames_[0].get_size(); }

 private:
  std::array<Surface, FRAMES> frames_;
};

}  // namespace qv
