/*
 * Steers a unit along a shared list of waypoints: each frame it reads the direction to the last
 * one, accelerates that way and tries a step. The full step is tried first, then its horizontal
 * part, then its vertical part. Timing, velocity and the change of tile come from the base
 * component. Because the list is shared with the caller of set_path, every pop or clear here shows
 * there too.
 */
#include "engine/roam/roam_ai_movement_component.h"

#include <cmath>

#include "engine/objects/unit_object.h"
#include "utilities/geometry.h"

namespace qv {

namespace {
int sign(double v) { return (v > 0) - (v < 0); }
}  // namespace

RoamAIMovementComponent::RoamAIMovementComponent(std::shared_ptr<UnitObject> unit, bool follow, bool muted)
    : RoamPlayerMovementComponent(std::move(unit), follow, muted) {}

void RoamAIMovementComponent::set_path(std::shared_ptr<Waypoints> waypoints) {
  // A null list becomes a fresh empty one, so the other methods can use `path` without a null
  // test.
  path = waypoints ? std::move(waypoints) : std::make_shared<Waypoints>();
  if (!path->empty() && unit()->position && round_pos(path->back()) == *unit()->position) path->pop_back();
}

std::optional<Point> RoamAIMovementComponent::get_end_goal() const {
  // With no waypoints left the goal is the unit's own tile, or nothing when it is off the map.
  if (path->empty()) return unit()->position;
  return round_pos(path->front());
}

void RoamAIMovementComponent::update(std::int64_t current_time) {
  double delta_time = 0;
  if (!begin_frame(current_time, delta_time)) return;
  int x_dir = 0;
  int y_dir = 0;
  if (!path->empty()) {
    // Only the signs of the normalised direction matter.
    x_dir = sign(path->back().x - position.x);
    y_dir = sign(path->back().y - position.y);
  }
  accelerate(delta_time, x_dir, y_dir);
  if (std::hypot(x_vel, y_vel) > min_speed) {
    move(delta_time);
    show_motion();
  } else {
    show_standing();
  }
}

bool RoamAIMovementComponent::move(double delta_time) {
  // The modifier scales the distance, not the velocity, so the top speed and the min_speed test
  // ignore it: velocity 4 for 0.05 s at modifier 0.5 moves 0.1 tile.
  const Vec2 next{position.x + x_vel * delta_time * speed_modifier, position.y + y_vel * delta_time * speed_modifier};
  const Vec2 horizontal{next.x, position.y};
  const Vec2 vertical{position.x, next.y};
  const Point own = *unit()->position;
  const Point full_tile = round_pos(next);
  if (full_tile == own || can_move(full_tile)) {
    settle(next);
  } else if (can_move(round_pos(horizontal))) {
    settle(horizontal);
  } else if (can_move(round_pos(vertical))) {
    settle(vertical);
  } else {
    path->clear();
    return false;
  }
  // The position is read again because settle may have just moved the unit to another tile; `own`
  // would be the old one.
  if (!path->empty() && unit()->position && round_pos(path->back()) == *unit()->position) path->pop_back();
  return true;
}

}  // namespace qv
