#pragma once
// RoamAIMovementComponent: a unit a roaming AI steers along waypoints. It
// heads for the next waypoint (the last of the list) and drops it once
// standing on it. The list is the AI's own, consumed in place: the AI sees
// it shrink, and emptied when the unit is blocked on every axis.

#include <memory>
#include <vector>

#include "engine/roam/roam_player_movement_component.h"

namespace qv {

class RoamAIMovementComponent final : public RoamPlayerMovementComponent {
 public:
  using Waypoints = std::vector<Vec2>;

  explicit RoamAIMovementComponent(std::shared_ptr<UnitObject> unit, bool follow = false, bool muted = false);

  void set_speed(double mult = 1.0) { speed_modifier = mult; }
  // Shares the AI's list; drops its last waypoint when it is the unit's tile.
  void set_path(std::shared_ptr<Waypoints> waypoints);
  std::optional<Point> get_end_goal() const override;
  double get_acceleration() const override { return base_accel; }
  void update(std::int64_t current_time) override;

  double speed_modifier = 1.0;
  std::shared_ptr<Waypoints> path = std::make_shared<Waypoints>();

 protected:
  bool move(double delta_time) override;
};

}  // namespace qv
