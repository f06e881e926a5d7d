/*
 * Composes a menu window in layers: the frame, then the gem over its upper left corner, then the
 * shimmer. Later layers cover earlier ones, so the order matters.
 */
#include "engine/menus/menu_window.h"

#include "engine/game/game_state.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/platform/surface_ops.h"

namespace qv::menus {

Surface framed_window(const GameState& game, int width, int height, const std::string& base, Gem gem, int shimmer) {
  Surface image = engine::create_surface({width + 2, height + 4}, true);
  engine::blit(image, create_base_surf(width, height, base), {2, 4});
  if (gem == Gem::BROWN) {
    engine::blit(image, game.services().sprites().get("menu_gem_brown"), {0, 0});
  } else if (gem == Gem::SMALL) {
    // A suffix that is not a string is ignored, leaving the plain gem name.
    const Value suffix = game.game_vars.get("_ui_suffix");
    engine::blit(image, game.services().sprites().get("menu_gem_small" + (suffix.is_string() ? suffix.as_string() : std::string())),
                 {0, 0});
  }
  if (shimmer != 0) {
    const Surface glint = game.services().sprites().get("menu_shimmer" + std::to_string(shimmer));
    // For a 100 by 50 window the image is 102 by 54, and the glint ends at x 101 and y 49.
    engine::blit(image, glint,
                 {image.get_width() - 1 - glint.get_width(), image.get_height() - 5 - glint.get_height()});
  }
  return image;
}

}  // namespace qv::menus
