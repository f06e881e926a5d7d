#pragma once
// UnitPathMovementComponent: walks a unit along a path one tile every
// `speed` milliseconds, paying each tile's cost and running its terrain
// effects. The unit is off the board while it walks (keeping its
// coordinates) and arrives on the tile it reached when the walk ends.
//
// A step that check_position refuses (an unseen enemy, an interrupting
// region) ends the walk early as a surprise: the "Surprise" effect plays,
// SetPosition and HasAttacked go through the runner, a player's stack
// becomes "free" then "wait", and the AI hears its move was cut short. A
// surprise never leaves the walker on another unit's tile: it falls back
// to the last tile of its walk that holds none (its start at worst).

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/movement/movement_component.h"

namespace qv {

class UnitPathMovementComponent final : public MovementComponent {
 public:
  // `path`: goal first, the unit's tile last. Starts at once.
  UnitPathMovementComponent(std::shared_ptr<UnitObject> unit, std::vector<Point> path, bool event, bool follow,
                            bool muted, int speed);

  bool grid_move() const override { return true; }
  void start() override;
  void update(std::int64_t current_time) override;
  void finish(bool surprise = false) override;
  std::optional<Point> get_end_goal() const override { return goal; }
  std::optional<Vec2> get_camera_position() const override;
  bool should_camera_center() const override { return follow && event; }

  std::vector<Point> path;
  std::optional<Point> goal;
  bool event = false;
  int speed = 0;

 private:
  // Takes the next tile; true when the step ended the walk.
  bool step();
  // The tile a surprise leaves the unit on.
  Point surprise_tile() const;

  // Tiles the walk has stood on, its start first.
  std::vector<Point> visited_;
};

}  // namespace qv
