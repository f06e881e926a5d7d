#pragma once
// OverworldScene: everything that stands in for a level's controllers while
// an overworld shows: its camera, cursor, manager, movement manager and map
// view, made together and owned together. The game holds the scene as its
// overworld controller (the manager answers for it) and points its camera
// and map view slots at the scene's pieces until the next level or
// overworld renews them; the scene stays the game's controller after the
// game leaves the overworld.

#include <memory>
#include <optional>

#include "engine/game/controllers/overworld_controller.h"
#include "engine/overworld/drawing/overworld_travel_ui.h"
#include "utilities/types.h"

namespace qv {

class Camera;
class OverworldCursor;
class OverworldManager;
class OverworldMapView;
class OverworldMovementManager;
class OverworldObject;
struct Services;

class OverworldScene final : public OverworldController {
 public:
  // `top_state` names the top state of the game's stack, for the overlay;
  // every piece draws on `services`.
  OverworldScene(const Services& services, std::shared_ptr<OverworldObject> overworld,
                 std::optional<NID> next_level, TopStateReader top_state = {});
  ~OverworldScene() override;
  OverworldScene(const OverworldScene&) = delete;
  OverworldScene& operator=(const OverworldScene&) = delete;

  std::optional<NID> next_level() const override;
  TileMapObject* tilemap() const override;
  std::optional<NID> selected_entity_nid() override;
  void select_entity(const NID& party_nid) override;
  OverworldScene* scene() override { return this; }

  // The cursor onto the tile of the entity that `movement` follows (halves
  // rounding to the even tile) and the camera aimed at its exact position;
  // nothing while it follows none.
  void keep_on_followed(const OverworldMovementManager& movement);

  Camera& camera() { return *camera_; }
  OverworldCursor& cursor() { return *cursor_; }
  OverworldManager& manager() { return *manager_; }
  OverworldMovementManager& movement() { return *movement_; }
  OverworldMapView& map_view() { return *map_view_; }

 private:
  std::unique_ptr<Camera> camera_;
  std::unique_ptr<OverworldCursor> cursor_;
  std::unique_ptr<OverworldManager> manager_;
  std::unique_ptr<OverworldMovementManager> movement_;
  std::unique_ptr<OverworldMapView> map_view_;
};

}  // namespace qv
