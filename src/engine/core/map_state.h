#pragma once
// MapState: the base of screens over the battle map. It owns a held-direction
// repeater for its cursor moves; its draw brings the camera and the
// highlights one frame forward and draws the map through the camera.

#include <optional>
#include <string>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"
#include "engine/platform/pixel_types.h"

namespace qv {

// Brings the current level's camera and highlights one frame forward and
// draws its map through the camera at (0, 0) of the surface, narrowed to
// `culled_rect` when one is given: what every screen over the battle map
// shows beneath itself. While a screen above hides the map, the map only
// moves on a frame and the surface is left as it was.
Surface draw_battle_map(StateContext& context, Surface surface, std::optional<engine::Rect> culled_rect = std::nullopt);

class MapState : public State {
 public:
  MapState(std::string name, StateContext& context);

  Surface draw(Surface surface) override;
  // Draws the map for the camera's view, narrowed to `culled_rect` when one
  // is given, at (0, 0) of the surface.
  Surface draw(Surface surface, std::optional<engine::Rect> culled_rect);

  // Repeats held directions for this screen.
  FluidScroll fluid;
};

}  // namespace qv
