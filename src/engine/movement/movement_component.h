#pragma once
// MovementComponent: one unit moving over the frames. The movement system
// advances every active component once a frame; a component that sets
// `active` false is dropped at that update. Tile-by-tile components
// (`grid_move`) make events wait for them; free-roam ones do not.

#include <cstdint>
#include <memory>
#include <optional>

#include "utilities/types.h"
#include "utilities/vec2.h"

namespace qv {

class UnitObject;

class MovementComponent {
 public:
  MovementComponent(std::shared_ptr<UnitObject> unit, bool follow, bool muted)
      : follow(follow), muted(muted), unit_(std::move(unit)) {}
  virtual ~MovementComponent() = default;
  MovementComponent(const MovementComponent&) = delete;
  MovementComponent& operator=(const MovementComponent&) = delete;

  virtual bool grid_move() const = 0;
  const std::shared_ptr<UnitObject>& unit() const { return unit_; }

  virtual void reset_position() {}
  virtual void start() = 0;
  // `current_time`: the frame clock, in milliseconds.
  virtual void update(std::int64_t current_time) = 0;
  virtual void finish(bool surprise = false) = 0;
  // The tile where the movement will end, or nothing.
  virtual std::optional<Point> get_end_goal() const { return std::nullopt; }
  // A tile or fractional position for the camera and cursor, or nothing.
  virtual std::optional<Vec2> get_camera_position() const { return std::nullopt; }
  virtual bool should_camera_center() const { return follow; }

  bool active = true;
  // The camera follows the unit.
  bool follow = true;
  // No footstep sound.
  bool muted = false;
  std::int64_t last_update = 0;

 private:
  std::shared_ptr<UnitObject> unit_;
};

}  // namespace qv
