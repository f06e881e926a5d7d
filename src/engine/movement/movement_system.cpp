/*
 * Holds the walks in progress, gives each the same frame time and passes the position of a
 * followed one to the cursor and camera. begin_move builds a walk and add lists it; update takes
 * it out again once its active flag is off. A stopped walk therefore still counts in is_moving
 * until the next update.
 */
#include "engine/movement/movement_system.h"

#include <algorithm>

#include "engine/core/settings.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/movement/unit_path_movement_component.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/frame_time.h"
#include "utilities/geometry.h"
#include "utilities/logging.h"

namespace qv {

void MovementSystem::add(std::shared_ptr<MovementComponent> mc) { moving_entities_.push_back(std::move(mc)); }

std::shared_ptr<UnitObject> MovementSystem::check_if_occupied_in_future(Point pos) const {
  // A component without an end goal compares unequal to every tile, so it is passed over.
  for (const auto& mc : moving_entities_)
    if (mc->get_end_goal() == pos) return mc->unit();
  return nullptr;
}

bool MovementSystem::is_moving(const UnitObject& unit) const {
  return std::any_of(moving_entities_.begin(), moving_entities_.end(),
                     [&](const auto& mc) { return mc->unit() && mc->unit()->nid == unit.nid; });
}

void MovementSystem::stop(const UnitObject& unit) {
  // A copy: finishing may hand actions to the runner, which may touch the list.
  const auto components = moving_entities_;
  for (const auto& mc : components)
    if (mc->unit() && mc->unit()->nid == unit.nid) mc->finish();
}

void MovementSystem::begin_move(const std::shared_ptr<UnitObject>& unit, std::vector<Point> path, bool event,
                                bool follow, int speed, bool silent) {
  QV_INFO("Unit {} to begin moving", unit->nid);
  if (speed == 0) speed = settings().get(setting::unit_speed);
  add(std::make_shared<UnitPathMovementComponent>(unit, std::move(path), event, follow, silent, speed));
}

void MovementSystem::update() {
  const std::int64_t now = engine::get_time();
  const std::optional<Vec2> old_follow = camera_follow;
  // Looping over a copy keeps the iteration valid if an update changes the list. A walk added
  // meanwhile gets its first update next frame.
  const auto components = moving_entities_;
  for (const auto& mc : components) {
    mc->update(now);
    // Read before the component is dropped, so the tile of a walk that ends in this frame still
    // reaches the cursor.
    if (mc->follow) {
      camera_follow = mc->get_camera_position();
      camera_center = mc->should_camera_center();
    }
    if (!mc->active) std::erase(moving_entities_, mc);
  }
  if (!camera_follow || camera_follow == old_follow) return;
  if (game_.cursor) game_.cursor->set_pos(round_pos(*camera_follow));
  if (camera_center && game_.camera) game_.camera->set_center(camera_follow->x, camera_follow->y);
}

}  // namespace qv
