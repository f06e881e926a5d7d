/*
 * Builds the pieces an overworld runs on and answers the controller's questions by passing them to
 * the manager. Construction follows the pointers: the cursor takes the camera, the manager takes
 * both, and the movement manager and map view take the manager. During a walk, keep_on_followed
 * asks the given movement manager whom to follow, looks that entity up in the manager and moves
 * cursor and camera to it.
 */
#include "engine/overworld/overworld_scene.h"

#include <cmath>
#include <utility>

#include "engine/game/services.h"
#include "engine/map/camera.h"
#include "engine/objects/overworld/overworld_entity_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/overworld/drawing/overworld_map_view.h"
#include "engine/overworld/overworld_cursor.h"
#include "engine/overworld/overworld_manager.h"
#include "engine/overworld/overworld_movement_manager.h"

namespace qv {

OverworldScene::OverworldScene(const Services& services, std::shared_ptr<OverworldObject> overworld,
                               std::optional<NID> next_level, TopStateReader top_state) {
  // The camera keeps to the overworld's map, whatever the game shows.
  camera_ = std::make_unique<Camera>([this]() -> std::optional<TileSize> {
    // The camera exists before the manager does, so this callback looks manager_ up at each call
    // and reports no size until a manager with a tilemap is there.
    const TileMapObject* map = manager_ ? manager_->tilemap() : nullptr;
    if (!map) return std::nullopt;
    return TileSize{map->width, map->height};
  });
  cursor_ = std::make_unique<OverworldCursor>(camera_.get(), services.sprites());
  manager_ = std::make_unique<OverworldManager>(services, std::move(overworld), cursor_.get(), std::move(next_level),
                                                camera_.get());
  movement_ = std::make_unique<OverworldMovementManager>(services, *manager_);
  map_view_ =
      std::make_unique<OverworldMapView>(services.sprites(), manager_.get(), cursor_.get(), std::move(top_state));
}

// Defaulted here because the header only forward-declares the types its unique_ptr members delete.
OverworldScene::~OverworldScene() = default;

std::optional<NID> OverworldScene::next_level() const { return manager_->next_level(); }
TileMapObject* OverworldScene::tilemap() const { return manager_->tilemap(); }
std::optional<NID> OverworldScene::selected_entity_nid() { return manager_->selected_entity_nid(); }
void OverworldScene::select_entity(const NID& party_nid) { manager_->select_entity(party_nid); }

void OverworldScene::keep_on_followed(const OverworldMovementManager& movement) {
  const std::optional<NID>& followed = movement.get_following_unit();
  if (!followed) return;
  const auto* entity = manager_->entities().find(*followed);
  const std::optional<Vec2> at = entity ? (*entity)->display_position() : std::nullopt;
  if (!at) return;
  // An entity drawn at x = 2.5 puts the cursor on tile 2, while the camera is centred on 2.5
  // itself.
  cursor_->set_pos(Point{static_cast<int>(std::nearbyint(at->x)), static_cast<int>(std::nearbyint(at->y))});
  camera_->set_center(at->x, at->y);
}

}  // namespace qv
