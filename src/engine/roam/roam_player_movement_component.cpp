/*
 * Moves a roaming unit by fractional steps while keeping its board tile in step with the rounded
 * position. A frame runs in a fixed order: begin_frame measures the time and refuses an inactive
 * or absent unit, accelerate updates the velocity, and move tries the step if the speed exceeds
 * min_speed. An accepted step ends in settle, which alone changes the tile. The velocity lives on
 * between frames, and the wall checks may overwrite it.
 */
#include "engine/roam/roam_player_movement_component.h"

#include <algorithm>
#include <cmath>

#include "data/database/database.h"
#include "engine/actions/movement_actions.h"
#include "engine/actions/turn_actions.h"
#include "engine/board/game_board.h"
#include "engine/board/movement_rules.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/frame_time.h"
#include "utilities/geometry.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// Four frames of 16.67 ms, truncated.
constexpr std::int64_t player_max_frame_ms = 66;
// Just above min_speed: a unit held against a wall keeps its walking pose.
constexpr double wall_speed = 0.481;

int player_sign(double v) { return (v > 0) - (v < 0); }

}  // namespace

RoamPlayerMovementComponent::RoamPlayerMovementComponent(std::shared_ptr<UnitObject> unit, bool follow, bool muted)
    : MovementComponent(std::move(unit), follow, muted) {
  reset_position();
}

// Only the signs are kept, so (0.3, -2) is held as (1, -1).
void RoamPlayerMovementComponent::set_acceleration(Vec2 direction) {
  x_mag = player_sign(direction.x);
  y_mag = player_sign(direction.y);
}

void RoamPlayerMovementComponent::reset_position() {
  if (unit()->position) position = Vec2(*unit()->position);
}

// A sprinting unit on a tile of cost 2 with a roam speed of 1 gets 1.5 * 1 * 6 / 2 = 4.5 tiles a
// second. A roam speed that is not a number counts as 1.
double RoamPlayerMovementComponent::get_max_speed() const {
  const Value roam_speed = game().game_vars.get("_roam_speed", Value(1));
  const double scale = roam_speed.is_number() ? roam_speed.as_number() : 1.0;
  const int cost = unit()->position ? movement_funcs::get_mcost(unit().get(), *unit()->position) : 1;
  return (sprint ? 1.5 : 1.0) * scale * base_max_speed / std::max(cost, 1);
}

bool RoamPlayerMovementComponent::can_move(Point pos) const {
  UnitObject& mover = *unit();
  if (!movement_funcs::check_traversable(mover, pos)) return false;
  const GameBoard* board = game().board.get();
  // An occupied tile is open when its unit has no team or when the mover's team is among that
  // team's allies; standing on the same tile is allowed while roaming.
  if (board && board->get_unit(pos)) {
    const std::optional<NID> team = board->get_team(pos);
    if (!team) return true;
    const auto allies = db().teams.get_allies(*team);
    return std::find(allies.begin(), allies.end(), mover.team) != allies.end();
  }
  // A diagonal step needs at least one open tile beside the corner: from (2,2) to (3,3), either
  // (3,2) or (2,3). Both share a coordinate with the mover, so the recursion ends after one level.
  if (mover.position && pos.x != mover.position->x && pos.y != mover.position->y)
    return can_move({pos.x, mover.position->y}) || can_move({mover.position->x, pos.y});
  return true;
}

// Without this the first frame would measure its time from an older update.
void RoamPlayerMovementComponent::start() { last_update = engine::get_time(); }

bool RoamPlayerMovementComponent::begin_frame(std::int64_t current_time, double& delta_time) {
  // A long pause is cut short: 200 ms counts as 0.066 s, which at 6 tiles a second is about 0.4
  // tile, so a slow frame does not jump over a tile.
  delta_time = static_cast<double>(std::min(current_time - last_update, player_max_frame_ms)) / 1000.0;
  // Stored before the `active` test, so time spent inactive is not made up later.
  last_update = current_time;
  if (!active) return false;
  if (!unit()->position) {
    QV_ERROR("Unit {} is no longer on the map", unit()->nid);
    active = false;
    return false;
  }
  return true;
}

// Braking stops at zero instead of reversing: at 0.05 s a frame it takes off 3.6, so a velocity of
// 6 falls to 2.4 and then to 0.
void RoamPlayerMovementComponent::accelerate(double delta_time, int x_dir, int y_dir) {
  const double accel = get_acceleration();
  const double top = get_max_speed();
  const auto axis = [&](double& vel, int dir) {
    if (dir > 0) vel += accel * delta_time;
    else if (dir < 0) vel -= accel * delta_time;
    else if (vel > 0) vel = std::max(vel - deceleration * delta_time, 0.0);
    else if (vel < 0) vel = std::min(vel + deceleration * delta_time, 0.0);
    vel = std::clamp(vel, -top, top);
  };
  axis(x_vel, x_dir);
  axis(y_vel, y_dir);
  // Each axis was clamped on its own, so a diagonal could still be too fast: (6, 6) has speed 8.49
  // and is scaled to about (4.24, 4.24) for a top speed of 6.
  const double speed = std::hypot(x_vel, y_vel);
  if (speed > top) {
    x_vel *= top / speed;
    y_vel *= top / speed;
  }
}

void RoamPlayerMovementComponent::update(std::int64_t current_time) {
  double delta_time = 0;
  if (!begin_frame(current_time, delta_time)) return;
  accelerate(delta_time, x_mag, y_mag);
  if (std::hypot(x_vel, y_vel) > min_speed) {
    move(delta_time);
    show_motion();
  } else {
    show_standing();
  }
}

void RoamPlayerMovementComponent::show_motion() {
  UnitObject& mover = *unit();
  mover.sprite().change_state("moving");
  mover.sprite().handle_net_position({player_sign(x_vel), player_sign(y_vel)});
  if (!muted) mover.sound().play();
}

// Without "roam_dir_pose" the unit takes its normal pose. With it, a sprite that faces a direction
// keeps that facing in a standing pose, unless "roam_dir_anim" is on, which leaves the sprite as
// it is.
void RoamPlayerMovementComponent::show_standing() {
  UnitObject& mover = *unit();
  if (!db().constants.is_on("roam_dir_pose")) {
    mover.sprite().change_state("normal");
  } else if (!db().constants.is_on("roam_dir_anim")) {
    const std::string_view facing = mover.sprite().image_state();
    if (facing == "down" || facing == "left" || facing == "right" || facing == "up")
      mover.sprite().change_state("stand_dir", facing);
  }
  mover.sound().stop();
}

// Stops a unit short of a closed tile beside it, before its centre crosses the border. Moving
// right to (3.2, 5.0), the rounded tile is (3,5) and the fraction 0.2 lies between 0.15 and 0.5,
// so a closed (4,5) blocks. At y 5.3 the unit also overlaps the next row, so (4,6) is tested too.
bool RoamPlayerMovementComponent::horizontal_check(Vec2 next) {
  const Point t = round_pos(next);
  const double fx = next.x - std::floor(next.x);
  const double cx = std::ceil(next.x) - next.x;
  const double fy = next.y - std::floor(next.y);
  const bool near_right = 0.15 < fx && fx < 0.5;
  const bool near_left = 0.15 < cx && cx < 0.5;
  const bool upper_half = 0 < fy && fy < 0.5;
  if (x_vel > 0 && near_right && (!can_move({t.x + 1, t.y}) || (upper_half && !can_move({t.x + 1, t.y + 1})))) {
    x_vel = wall_speed;
    return true;
  }
  // The mirror case: moving left to x 2.8 rounds to tile 3 with 0.2 to spare, so tile 2 is tested.
  if (x_vel < 0 && near_left && (!can_move({t.x - 1, t.y}) || (upper_half && !can_move({t.x - 1, t.y + 1})))) {
    x_vel = -wall_speed;
    return true;
  }
  return false;
}

// Guards only movement toward larger y, and from the first fraction past the centre, without the
// 0.15 margin of the horizontal check.
bool RoamPlayerMovementComponent::vertical_check(Vec2 next) {
  const Point t = round_pos(next);
  const double fy = next.y - std::floor(next.y);
  if (y_vel > 0 && 0 < fy && fy < 0.5 && !can_move({t.x, t.y + 1})) {
    y_vel = wall_speed;
    return true;
  }
  return false;
}

bool RoamPlayerMovementComponent::move(double delta_time) {
  const Vec2 next{position.x + x_vel * delta_time, position.y + y_vel * delta_time};
  const Vec2 horizontal{next.x, position.y};
  const Vec2 vertical{position.x, next.y};
  const bool h_blocked = horizontal_check(next);
  const bool v_blocked = vertical_check(next);
  const Point own = *unit()->position;
  const Point full_tile = round_pos(next);
  // A check that fires rules out its own axis but not the other, which is how the unit slides
  // along a wall. The unit's own tile needs no can_move test for the full step.
  if ((full_tile == own || can_move(full_tile)) && !h_blocked && !v_blocked) settle(next);
  else if (can_move(round_pos(horizontal)) && !h_blocked) settle(horizontal);
  else if (can_move(round_pos(vertical)) && !v_blocked) settle(vertical);
  else return false;
  return true;
}

// Needs a unit on the map, which begin_frame has made sure of. The sprite follows each step, while
// the board changes only when the rounded tile does.
void RoamPlayerMovementComponent::settle(Vec2 new_position) {
  position = new_position;
  UnitObject& mover = *unit();
  mover.sprite().set_roam_position(std::pair{position.x, position.y});
  const Point tile = round_pos(position);
  if (tile == *mover.position) return;
  // Direct, unlogged changes: each action still starts a new epoch, so no
  // memoised answer speaks for the old tile.
  GameState& game_state = game();
  QuickLeave(unit()).apply(game_state);
  QuickArrive(unit(), tile).apply(game_state);
  UpdateFogOfWar(unit()).apply(game_state);
}

void RoamPlayerMovementComponent::finish(bool) {
  // The last frame may have left the walking pose and sound on; clearing `active` then makes
  // begin_frame refuse further frames.
  show_standing();
  active = false;
}

}  // namespace qv
