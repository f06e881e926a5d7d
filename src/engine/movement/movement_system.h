#pragma once
// MovementSystem: the game's `movement`, rebuilt with the per-level
// controllers. It advances every moving unit's component once a frame and
// moves the cursor (and, when asked, the camera) after the last followed
// one. The "movement" screen and running events call update() every frame
// until nothing moves.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "engine/movement/movement_component.h"
#include "utilities/types.h"
#include "utilities/vec2.h"

namespace qv {

class GameState;

class MovementSystem {
 public:
  // Reads the game's cursor and camera at each update (either may be absent).
  explicit MovementSystem(GameState& game) : game_(game) {}
  MovementSystem(const MovementSystem&) = delete;
  MovementSystem& operator=(const MovementSystem&) = delete;

  void add(std::shared_ptr<MovementComponent> mc);
  // The unit of the first component that will end on `pos`, or null.
  std::shared_ptr<UnitObject> check_if_occupied_in_future(Point pos) const;
  bool is_moving(const UnitObject& unit) const;
  // Finishes (no surprise) every component of the unit; they are dropped
  // at the next update.
  void stop(const UnitObject& unit);
  // Starts a walk along `path` (goal first, the unit's tile last). A speed
  // of 0 means the `unit_speed` setting (milliseconds a tile).
  void begin_move(const std::shared_ptr<UnitObject>& unit, std::vector<Point> path, bool event = false,
                  bool follow = true, int speed = 0, bool silent = false);
  // One frame: every component updated with the frame time, finished ones
  // dropped, the cursor and camera moved when the followed position changed.
  void update();

  std::size_t size() const { return moving_entities_.size(); }
  bool empty() const { return moving_entities_.empty(); }
  const std::vector<std::shared_ptr<MovementComponent>>& moving_entities() const { return moving_entities_; }

  std::optional<Vec2> camera_follow;
  bool camera_center = false;

 private:
  GameState& game_;
  std::vector<std::shared_ptr<MovementComponent>> moving_entities_;
};

}  // namespace qv
