/*
 * Slices a strip image into frames once, at construction, and later only picks one by a shared
 * counter.
 */
#include "engine/overworld/drawing/shimmering_minimap_marker.h"

#include "engine/graphics/sprites/animation_counters.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/platform/surface_ops.h"

namespace qv {

ShimmeringMinimapMarker::ShimmeringMinimapMarker(SpriteDict& sprites) {
  const Surface image = sprites.get("player_minimap_marker");
  // Integer division: a strip 130 pixels wide gives frames of 8, its last 2 columns unused.
  const int width = image.get_width() / FRAMES;
  for (int frame = 0; frame < FRAMES; ++frame)
    frames_[frame] = engine::subsurface(image, {frame * width, 0, width, image.get_height()});
}

const Surface& ShimmeringMinimapMarker::sprite() const {
  return frames_[frame_for_count(animation_counters().fps6_360counter.count())];
}

}  // namespace qv
