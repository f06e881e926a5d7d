/*
 * Slides a unit in a straight line from its fractional sprite position to a whole tile. The
 * constructor settles position and goal before start(), which derives the velocities from both and
 * takes the unit off the board. Each update() moves the two axes separately, and finish() clears
 * the sprite's roam position and puts the unit down on the goal.
 */
#include "engine/roam/rationalize_movement_component.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/movement_actions.h"
#include "engine/board/game_board.h"
#include "engine/board/target_system.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/frame_time.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// Caps the time one update may count: at 6 tiles a second a step is at most 0.396 tile, even after
// a long stall.
constexpr std::int64_t max_frame_ms = 66;

// Moves `value` toward `target` by `step` (signed), stopping on it.
double approach(double value, double target, double step) {
  // With value 2.9, target 3 and step 0.2 the sum 3.1 is past the target, so 3 is returned. A zero
  // step returns the value unchanged.
  const double moved = value + step;
  if ((step > 0 && moved > target) || (step < 0 && moved < target)) return target;
  return moved;
}

Point choose_goal(UnitObject& unit) {
  const Point tile = unit.position.value_or(Point{0, 0});
  const GameBoard* board = game().board.get();
  const bool alone = !board || board->get_units(tile).size() <= 1;
  // The count may include the unit itself, hence one is still alone. The position test rejects the
  // (0, 0) fallback of a unit that has no tile.
  if (alone && unit.position) return tile;
  const TargetSystem* targets = game().target_system.get();
  if (targets)
    if (const auto open = targets->get_nearest_open_tile(unit, tile)) return *open;
  QV_WARNING("Somehow wasn't able to find a nearby open tile");
  if (targets)
    if (const auto open = targets->get_nearest_open_tile(unit, Point{0, 0})) return *open;
  QV_ERROR("Really couldn't find a valid position to rationalize unit to");
  return {0, 0};
}

}  // namespace

RationalizeMovementComponent::RationalizeMovementComponent(std::shared_ptr<UnitObject> unit)
    : MovementComponent(std::move(unit), /*follow=*/false, /*muted=*/true) {
  reset_position();
  goal = choose_goal(*this->unit());
  start();
}

void RationalizeMovementComponent::reset_position() {
  UnitObject& mover = *unit();
  if (const auto roam = mover.sprite().get_roam_position()) position = Vec2{roam->first, roam->second};
  else if (mover.position) position = Vec2(*mover.position);
}

void RationalizeMovementComponent::start() {
  const double dx = goal.x - position.x;
  const double dy = goal.y - position.y;
  const double length = std::hypot(dx, dy);
  // An offset of (0.3, 0.4) has length 0.5 and gives velocities (3.6, 4.8), so both axes arrive
  // together. A zero length would divide by zero, so it yields no velocity and the next update
  // finishes at once.
  x_vel = length > 0 ? speed * dx / length : 0.0;
  y_vel = length > 0 ? speed * dy / length : 0.0;
  UnitObject& mover = *unit();
  mover.sprite().change_state("moving");
  mover.sprite().handle_net_position({(x_vel > 0) - (x_vel < 0), (y_vel > 0) - (y_vel < 0)});
  if (mover.position) QuickLeave(unit(), false, true).apply(game());
  last_update = engine::get_time();
}

void RationalizeMovementComponent::update(std::int64_t current_time) {
  const double delta_time = static_cast<double>(std::min(current_time - last_update, max_frame_ms)) / 1000.0;
  // Renewed before the active check, so time spent inactive is not added to a later step.
  last_update = current_time;
  if (!active) return;
  if (!unit()->position) {
    QV_ERROR("Unit {} is no longer on the map", unit()->nid);
    active = false;
    return;
  }
  position.x = approach(position.x, goal.x, x_vel * delta_time);
  position.y = approach(position.y, goal.y, y_vel * delta_time);
  unit()->sprite().set_roam_position(std::pair{position.x, position.y});
  if (std::abs(position.x - goal.x) < epsilon && std::abs(position.y - goal.y) < epsilon) finish();
}

void RationalizeMovementComponent::finish(bool) {
  UnitObject& mover = *unit();
  mover.sprite().change_state("normal");
  mover.sprite().set_roam_position(std::nullopt);
  mover.sprite().reset();
  // QuickArrive starts a new epoch: memoised answers follow the new tile.
  QuickArrive(unit(), goal).apply(game());
  active = false;
}

}  // namespace qv
