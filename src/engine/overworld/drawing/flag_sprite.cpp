/*
 * Cuts the flag's frames once from the sheet's side-by-side cells, then picks one by the shared
 * counter on each call.
 */
#include "engine/overworld/drawing/flag_sprite.h"

#include "engine/graphics/sprites/animation_counters.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/platform/surface_ops.h"

namespace qv {

FlagSprite::FlagSprite(SpriteDict& sprites) {
  const Surface image = sprites.get("objective_flag");
  for (int frame = 0; frame < FRAMES; ++frame)
    frames_[frame] = engine::subsurface(image, {WIDTH * frame, 0, WIDTH, HEIGHT});
}

const Surface& FlagSprite::sprite() const {
  const int frame = animation_counters().flag_counter.count();
  // Holds the index to 0..3 even for a negative count: -1 becomes 3.
  return frames_[((frame % FRAMES) + FRAMES) % FRAMES];
}

}  // namespace qv
