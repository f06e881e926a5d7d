/*
 * Composes the overworld picture back to front on one reused surface, so the order of calls in
 * draw() is the stacking order. The layers bound to the map are given the camera rectangle to
 * place themselves on the screen. Roads, nodes and entities are advanced just before they are
 * painted, so drawing also moves their fades on, and a second draw() in the same frame would run
 * them twice.
 */
#include "engine/overworld/drawing/overworld_map_view.h"

#include "engine/map/camera.h"
#include "engine/objects/overworld/overworld_node_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/overworld/overworld_cursor.h"
#include "engine/overworld/overworld_manager.h"
#include "engine/platform/surface_ops.h"
#include "utilities/constants.h"
#include "utilities/logging.h"

namespace qv {

OverworldMapView::OverworldMapView(SpriteDict& sprites, OverworldManager* overworld, OverworldCursor* cursor,
                                   TopStateReader top_state)
    : overworld_(overworld),
      cursor_(cursor),
      overworld_ui_(sprites, overworld, cursor, std::move(top_state)),
      frame_(engine::create_surface({WINWIDTH, WINHEIGHT}, true)) {}

OverworldMapView::~OverworldMapView() = default;

Surface OverworldMapView::draw(engine::Rect camera_cull, std::optional<engine::Rect> /*subsurface_cull*/) {
  if (!overworld_) {
    QV_ERROR("{}: {} : no overworld to draw?", "OverworldMapView", "draw()");
    return engine::create_surface({WINWIDTH, WINHEIGHT}, true);
  }
  TileMapObject& map = *overworld_->tilemap();
  map.update();
  const engine::Size full_size{map.width * TILEWIDTH, map.height * TILEHEIGHT};
  // The background layers only; where none paints stays transparent.
  engine::fill(frame_, {0, 0, 0, 0});
  map.draw_layers(frame_, camera_cull, {0, 0}, false);
  draw_roads(frame_, full_size, camera_cull);
  draw_nodes(frame_, camera_cull);
  // The offset is in tiles, not pixels, and divided as double to keep the part of a tile: a camera
  // one and a half tiles to the right gives -1.5.
  effects_.update_and_draw_animations(map, frame_,
                                      Vec2(-camera_cull.x / double(TILEWIDTH), -camera_cull.y / double(TILEHEIGHT)));
  draw_entities(frame_, camera_cull);
  if (cursor_) cursor_->draw(frame_, {camera_cull.x, camera_cull.y});
  effects_.update_and_draw_weather(map, frame_, camera_cull.x, camera_cull.y);
  overworld_ui_.draw(frame_);
  return frame_;
}

void OverworldMapView::draw_roads(Surface& surf, engine::Size full_size, engine::Rect cull_rect) {
  // An id without a sprite is skipped. The map's full size matters to a road's first draw, which
  // renders the picture it keeps.
  for (const NID& nid : overworld_->overworld().enabled_roads)
    if (OverworldRoadSprite* sprite = overworld_->road_sprite(nid)) {
      sprite->update();
      sprite->draw(surf, full_size, cull_rect);
    }
}

void OverworldMapView::draw_nodes(Surface& surf, engine::Rect cull_rect) {
  for (const NID& nid : overworld_->revealed_node_nids())
    if (OverworldNodeSprite* sprite = overworld_->node_sprite(nid)) {
      sprite->update();
      sprite->draw(surf, cull_rect, overworld_->has_node_property(nid, OverworldNodeProperty::IS_NEXT_LEVEL));
    }
}

void OverworldMapView::draw_entities(Surface& surf, engine::Rect cull_rect) {
  const OverworldEntityObject* hovered = cursor_ ? cursor_->get_overworld_hover().entity : nullptr;
  // Both ends are exclusive: with low 100 and extent 240, whole pixels 69 to 371 pass.
  const auto within = [](double pixel, int low, int extent) {
    return low - cull_margin < pixel && pixel < low + extent + cull_margin;
  };
  for (const auto& [nid, entity] : overworld_->entities()) {
    OverworldEntityAvatar* sprite = entity->avatar();
    if (!sprite) continue;
    const std::optional<Vec2> position = entity->display_position();
    if (!position) continue;
    if (!sprite->draw_anyway() && !(within(position->x * TILEWIDTH, cull_rect.x, cull_rect.w) &&
                                    within(position->y * TILEHEIGHT, cull_rect.y, cull_rect.h)))
      continue;
    // Set on every entity that gets this far, so the mark is also cleared once the cursor moves
    // off.
    sprite->set_hovered(hovered && hovered->nid == entity->nid);
    sprite->update();
    sprite->update_footsteps();
    // Asked again because the position read above dates from before the two updates; an entity
    // that no longer has one is not drawn.
    if (entity->display_position()) sprite->draw(surf, cull_rect);
  }
}

}  // namespace qv
