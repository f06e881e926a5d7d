/*
 * Runs a screen flash in two phases: flash() loads the state, then each draw() adds the picture,
 * counts one frame down, and moves from hold to fade to idle.
 */
#include "engine/graphics/sprites/foreground.h"

#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/platform/surface_ops.h"

namespace qv {

void Foreground::flash(int num_frames, int fade_frames, engine::Color color) {
  foreground_frames = num_frames;
  // The fill paints on a copy, so the sprite dictionary's picture stays as it was.
  foreground = engine::copy_surface(sprites().get("bg_black"));
  engine::fill(foreground, color);
  fade_out = false;
  fade_out_frames = fade_frames;
}

void Foreground::draw(Surface& surf) {
  if (!active()) return;
  if (foreground) {
    if (fade_out && fade_out_frames > 0) {
      // With 4 of 10 fade frames left alpha is 0.6, leaving 0.4 of the colour to add.
      const double alpha = 1 - static_cast<double>(foreground_frames) / fade_out_frames;
      engine::blit(surf, image_mods::make_translucent_blend(foreground, alpha * 255), {0, 0}, std::nullopt,
                   engine::BLEND_RGB_ADD);
    } else {
      engine::blit(surf, foreground, {0, 0}, std::nullopt, engine::BLEND_RGB_ADD);
    }
  }
  --foreground_frames;
  if (foreground_frames <= 0) {
    if (fade_out_frames > 0 && !fade_out) {
      fade_out = true;
      foreground_frames = fade_out_frames;
    } else {
      foreground = Surface();
      foreground_frames = 0;
      fade_out = false;
      fade_out_frames = 0;
    }
  }
}

}  // namespace qv
