#pragma once
// LevelView: the presentation of the shown level as the map layer's own
// classes: the camera, the level cursor, the highlight controller, the
// threat grids, the map compositor and the HUD. The game points its
// controller slots (MapCamera, MapCursor, ...) into it, so the model keeps
// its narrow interfaces; screens and the HUD reach the concrete pieces
// here, through the context they are given, and never cast a slot back.
//
// Made anew whenever a level or the overworld is shown; the cursor and the
// threat grids once the level's map is known.

#include <memory>

#include "engine/game/controllers/level_presentation.h"
#include "engine/hud/map_hud.h"
#include "engine/map/boundary_interface.h"
#include "engine/map/camera.h"
#include "engine/map/highlight_controller.h"
#include "engine/map/level_cursor.h"
#include "engine/map/map_view.h"

namespace qv {

class GameState;

class LevelView final : public LevelPresentation {
 public:
  // The camera follows the game's current map; the HUD is the engine's.
  explicit LevelView(GameState& game);
  ~LevelView() override;
  LevelView(const LevelView&) = delete;
  LevelView& operator=(const LevelView&) = delete;

  void renew_cursor() override;
  void renew_boundary(int width, int height) override;
  void drop_level() override;

  Camera* camera() override { return camera_.get(); }
  LevelCursor* cursor() override { return cursor_.get(); }
  HighlightController* highlight() override { return highlight_.get(); }
  BoundaryInterface* boundary() override { return boundary_.get(); }
  MapView* map_view() override { return map_view_.get(); }
  hud::MapHud* ui_view() override { return ui_view_.get(); }
  LevelView* level_view() override { return this; }

 private:
  GameState& game_;
  std::unique_ptr<Camera> camera_;
  std::unique_ptr<HighlightController> highlight_;
  std::unique_ptr<MapView> map_view_;
  std::unique_ptr<hud::MapHud> ui_view_;
  std::unique_ptr<LevelCursor> cursor_;
  std::unique_ptr<BoundaryInterface> boundary_;
};

}  // namespace qv
