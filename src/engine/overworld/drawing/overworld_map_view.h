#pragma once
// OverworldMapView: composes one frame of the overworld, in this order: the
// tilemap's background layers (foreground layers are not drawn on the
// overworld), the revealed roads, the revealed nodes with the objective
// flag on the node marked IS_NEXT_LEVEL, the tilemap's animations, the
// entities, the cursor, the weather and the travel overlay. While the
// overworld shows it is the game's map view.
//
// Entities more than two tiles outside the view are neither updated nor
// drawn unless a transition of theirs runs, so their state and footsteps
// stand still. Roads come from their kept pictures. The frame is the
// view's own surface, drawn anew by the next call.

#include <memory>
#include <optional>

#include "engine/core/map_view_interfaces.h"
#include "engine/map/tilemap_effects.h"
#include "engine/overworld/drawing/overworld_travel_ui.h"
#include "engine/platform/surface.h"

namespace qv {

class OverworldCursor;
class OverworldManager;
class SpriteDict;

class OverworldMapView final : public MapViewDrawer {
 public:
  // How far outside the cull rectangle (pixels) an entity is still drawn.
  static constexpr int cull_margin = 32;

  // `top_state` names the top state of the game's stack, for the overlay;
  // the overlay's pictures come from `sprites`.
  explicit OverworldMapView(SpriteDict& sprites, OverworldManager* overworld = nullptr,
                            OverworldCursor* cursor = nullptr, TopStateReader top_state = {});
  ~OverworldMapView() override;
  OverworldMapView(const OverworldMapView&) = delete;
  OverworldMapView& operator=(const OverworldMapView&) = delete;

  // Only `camera_cull` (map pixels, 240 x 160) is used. Without a manager,
  // logs an error and gives a blank frame.
  Surface draw(engine::Rect camera_cull, std::optional<engine::Rect> subsurface_cull) override;
  bool shows_overworld() const override { return true; }

  void draw_roads(Surface& surf, engine::Size full_size, engine::Rect cull_rect);
  void draw_nodes(Surface& surf, engine::Rect cull_rect);
  void draw_entities(Surface& surf, engine::Rect cull_rect);

  OverworldTravelUI& overworld_ui() { return overworld_ui_; }

 private:
  OverworldManager* overworld_;
  OverworldCursor* cursor_;
  OverworldTravelUI overworld_ui_;
  TilemapEffects effects_;
  Surface frame_;
};

}  // namespace qv
