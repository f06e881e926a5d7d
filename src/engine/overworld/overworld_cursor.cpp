/*
 * Ties the map cursor to the overworld: the manager supplies the bounds, the selected party's node
 * and what lies under the cursor, while the sprite sheet supplies the picture. Until a manager is
 * set, autocursor does nothing and hovering answers empty.
 */
#include "engine/overworld/overworld_cursor.h"

#include "engine/graphics/sprites/animation_counters.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/map/camera.h"
#include "engine/overworld/overworld_manager.h"
#include "engine/platform/surface_ops.h"

namespace qv {

OverworldCursor::OverworldCursor(Camera* camera, SpriteDict& sprites)
    : BaseCursor(camera, nullptr), sprites_(sprites) {}

void OverworldCursor::set_overworld_manager(OverworldManager* manager) {
  manager_ = manager;
  // A null manager detaches the cursor but leaves its last bounds and position.
  if (!manager_) return;
  bounds = manager_->map_bounds();
  set_pos(Point{bounds->left, bounds->top});
}

void OverworldCursor::autocursor(bool immediate) {
  if (!manager_) return;
  const OverworldNodeObject* node = manager_->selected_party_node();
  if (!node) return;
  const Point pos = node->position();
  set_pos(pos);
  if (!camera_) return;
  if (immediate)
    camera_->force_center(pos.x, pos.y);
  else
    camera_->set_center(pos.x, pos.y);
}

OverworldHover OverworldCursor::get_overworld_hover() const {
  if (!manager_) return {};
  return {manager_->entity_at(Vec2(position)), manager_->node_at(Vec2(position))};
}

Surface OverworldCursor::get_image() {
  const int frame = animation_counters().fps6_360counter.count() % FRAME_COUNT;
  if (frames_[frame].empty()) {
    const Surface sheet = sprites_.get("overworld_cursor", "");
    // Frame 9 needs a sheet 320 pixels wide. On failure nothing is stored, so the next call tries
    // again.
    if (sheet.empty() || sheet.get_width() < (frame + 1) * FRAME_SIZE) return Surface();
    frames_[frame] = engine::subsurface(sheet, {frame * FRAME_SIZE, 0, FRAME_SIZE, FRAME_SIZE});
  }
  return frames_[frame];
}

}  // namespace qv
