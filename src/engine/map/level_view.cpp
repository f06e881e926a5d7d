/*
 * Builds and releases the objects that present the shown level. The constructor makes the parts
 * that need only the game, and the renew calls add the cursor and boundary later.
 */
#include "engine/map/level_view.h"

#include <optional>

#include "engine/game/game_state.h"
#include "engine/hud/kestrane_ui_view.h"
#include "engine/objects/tilemap_object.h"

namespace qv {

LevelView::LevelView(GameState& game)
    : game_(game),
      camera_(std::make_unique<Camera>([&game]() -> std::optional<TileSize> {
        const TileMapObject* map = game.tilemap();
        if (!map) return std::nullopt;
        return TileSize{map->width, map->height};
      })),
      highlight_(std::make_unique<HighlightController>(game)),
      map_view_(std::make_unique<MapView>(game)),
      ui_view_(std::make_unique<hud::KestraneUIView>(game)) {}

LevelView::~LevelView() = default;

void LevelView::renew_cursor() { cursor_ = std::make_unique<LevelCursor>(game_, camera_.get()); }

void LevelView::renew_boundary(int width, int height) {
  boundary_ = std::make_unique<BoundaryInterface>(game_, width, height);
}

// The cursor goes before the camera whose pointer it was given. The highlight controller, map view
// and HUD survive.
void LevelView::drop_level() {
  cursor_.reset();
  camera_.reset();
  boundary_.reset();
}


}  // namespace qv
