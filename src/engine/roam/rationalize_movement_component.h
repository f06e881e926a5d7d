#pragma once
// RationalizeMovementComponent: when free roam ends, glides a unit left
// between tiles (its sprite holds a fractional position) onto a free tile
// at 6 tiles a second, off the board while it glides, and puts it there.

#include <memory>

#include "engine/movement/movement_component.h"

namespace qv {

class RationalizeMovementComponent final : public MovementComponent {
 public:
  static constexpr double speed = 6.0;
  static constexpr double epsilon = 0.01;

  // Chooses the goal: the unit's tile when it stands there alone, else the
  // nearest open tile, else the open tile nearest (0, 0), else (0, 0).
  explicit RationalizeMovementComponent(std::shared_ptr<UnitObject> unit);

  bool grid_move() const override { return false; }
  std::optional<Point> get_end_goal() const override { return goal; }
  void reset_position() override;
  void start() override;
  void update(std::int64_t current_time) override;
  void finish(bool surprise = false) override;

  Vec2 position;
  Point goal{};
  double x_vel = 0.0;
  double y_vel = 0.0;
};

}  // namespace qv
