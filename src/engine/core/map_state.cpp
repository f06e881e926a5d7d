/*
 * Both draw overloads end in draw_battle_map, which moves the camera and highlights, then asks the
 * map view for a picture or just a silent frame.
 */
#include "engine/core/map_state.h"

#include <utility>

#include "engine/core/map_view_interfaces.h"
#include "engine/core/state_context.h"
#include "engine/core/state_machine.h"
#include "engine/platform/surface_ops.h"
#include "utilities/constants.h"

namespace qv {

MapState::MapState(std::string name, StateContext& context) : State(std::move(name), context) {}

Surface MapState::draw(Surface surface) { return draw(std::move(surface), std::nullopt); }

Surface MapState::draw(Surface surface, std::optional<engine::Rect> culled_rect) {
  return draw_battle_map(context(), std::move(surface), culled_rect);
}

Surface draw_battle_map(StateContext& context, Surface surface, std::optional<engine::Rect> culled_rect) {
  const MapPresentation view = context.map_presentation();
  MapCamera& camera = view.camera;
  // Updated before the rectangle is computed, so the view uses this frame's camera position.
  camera.update();
  view.highlight.update();
  // Tiles become whole pixels, fractions cut off: at 16 pixels a tile, x = 2.53 gives 40.
  const engine::Rect camera_rect{static_cast<int>(camera.get_x() * TILEWIDTH),
                                 static_cast<int>(camera.get_y() * TILEHEIGHT), WINWIDTH,
                                 WINHEIGHT};
  if (context.state().drawing_hidden()) {
    view.map_view.advance(camera_rect, culled_rect);
    return surface;
  }
  const Surface map_image = view.map_view.draw(camera_rect, culled_rect);
  // An empty picture, as EmptyMapView returns, leaves the surface unchanged.
  if (map_image) engine::blit(surface, map_image, {0, 0});
  return surface;
}

}  // namespace qv
