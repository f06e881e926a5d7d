#pragma once
// RoamPlayerMovementComponent: the roaming unit the player steers. It
// accelerates toward the held direction, brakes on an axis with none held,
// slides along walls, and never enters a tile the unit may not stand on.
// The unit stands on the board at its rounded tile at all times; its
// sprite shows the fractional position. Tile changes go through the game's
// leave and arrive directly and are not logged.
//
// Positions are fractional tiles (a tile's centre at whole numbers),
// speeds tiles a second.

#include <cstdint>
#include <memory>

#include "engine/movement/movement_component.h"

namespace qv {

class RoamPlayerMovementComponent : public MovementComponent {
 public:
  static constexpr double min_speed = 0.48;
  static constexpr double base_max_speed = 6.0;
  static constexpr double base_accel = 30.0;
  static constexpr double running_accel = 36.0;
  static constexpr double deceleration = 72.0;

  explicit RoamPlayerMovementComponent(std::shared_ptr<UnitObject> unit, bool follow = true, bool muted = false);

  bool grid_move() const override { return false; }
  void set_sprint(bool b) { sprint = b; }
  // The held direction, each axis -1, 0 or 1.
  void set_acceleration(Vec2 direction);
  void reset_position() override;
  std::optional<Vec2> get_camera_position() const override { return position; }
  virtual double get_acceleration() const { return sprint ? running_accel : base_accel; }
  // Sprint and "_roam_speed" (absent: 1) scale the top speed; the tile's
  // cost divides it (a cost below 1 counts as 1).
  double get_max_speed() const;
  // Whether the roaming unit may occupy the tile.
  bool can_move(Point pos) const;

  void start() override;
  void update(std::int64_t current_time) override;
  void finish(bool surprise = false) override;

  Vec2 position;
  bool sprint = false;
  double x_vel = 0.0;
  double y_vel = 0.0;
  int x_mag = 0;
  int y_mag = 0;

 protected:
  // The frame's seconds (at most 66 ms' worth); false when the component
  // should not move this frame (inactive, or its unit left the map).
  bool begin_frame(std::int64_t current_time, double& delta_time);
  void accelerate(double delta_time, int x_mag, int y_mag);
  // Shows the new fractional position and, on a new tile, moves the unit
  // there on the board and records its sight.
  void settle(Vec2 new_position);
  void show_motion();
  void show_standing();
  // The step taken, or nothing when every axis is refused.
  virtual bool move(double delta_time);

 private:
  bool horizontal_check(Vec2 next);
  bool vertical_check(Vec2 next);
};

}  // namespace qv
