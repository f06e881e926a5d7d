/*
 * Draws the shimmer before the whole window is made translucent, so both fade together.
 */
#include "engine/screens/base/side_panel.h"

#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/platform/surface_ops.h"

namespace qv {

Surface side_panel(SpriteDict& sprites, int width, int height, std::string_view style, std::string_view shimmer) {
  Surface panel = create_base_surf(width, height, style);
  const Surface glint = sprites.get(shimmer, "");
  // A 40 by 30 glint on a 140 by 152 panel lands at (99, 117).
  if (glint) engine::blit(panel, glint, {width - 1 - glint.get_width(), height - 5 - glint.get_height()});
  return image_mods::make_translucent(panel, 0.1);
}

}  // namespace qv
