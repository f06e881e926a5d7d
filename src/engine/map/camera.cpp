/*
 * Moves the window toward its target one step per update(). The cursor, set_xy() and centring
 * calls change only the target, while force_xy() and force_center() also copy it into the current
 * position. update() then limits the target to the map, asks next_position() for the step, snaps
 * when close, and on arrival ends a slow pan and takes the next queued target. Between updates a
 * target may lie outside the map.
 */
#include "engine/map/camera.h"

#include <cmath>
#include <utility>

#include "engine/platform/frame_time.h"
#include "utilities/constants.h"
#include "utilities/math_utils.h"

namespace qv {
namespace {

constexpr double SNAP_DISTANCE = 0.125;
constexpr double MIN_STEP = 0.25;
constexpr double MAX_STEP = 1.0;

// The highest top-left tile on an axis: 0 for a map no larger than the window.
double limit(int map_tiles, int window_tiles) { return std::max(0, map_tiles - window_tiles); }

double clamp_axis(double value, int map_tiles, int window_tiles) {
  if (value < 0) return 0;
  const double high = limit(map_tiles, window_tiles);
  return value > high ? high : value;
}

// No tilemap counts as a 0 by 0 map, for which limit() gives 0 and the clamps pin both axes there.
TileSize pinned_size(std::optional<TileSize> tilemap) { return tilemap.value_or(TileSize{0, 0}); }

}  // namespace

Camera::Camera(TilemapSizeSource tilemap_size)
    : tilemap_size_(std::move(tilemap_size)),
      last_at_rest_time_(engine::get_time()),
      shake_{Point{0, 0}} {}

double Camera::get_x() const { return static_cast<int>(current_x * TILEWIDTH) / double(TILEWIDTH); }
double Camera::get_y() const { return static_cast<int>(current_y * TILEHEIGHT) / double(TILEHEIGHT); }

void Camera::set_xy(double x, double y) {
  // With target_x at 0, columns 4 to 11 leave the target alone; x = 13 gives 1, which puts the
  // tile in window column 12.
  if (x <= target_x + 3) {
    target_x = x - 3;
  } else if (x >= target_x + (WINDOW_TILES_X - 3)) {
    target_x = x - (WINDOW_TILES_X - 3);
  }
  if (y <= target_y + 3) {
    target_y = y - 3;
  } else if (y >= target_y + (WINDOW_TILES_Y - 3)) {
    target_y = y - (WINDOW_TILES_Y - 3);
  }
}

void Camera::force_xy(double x, double y) {
  set_xy(x, y);
  current_x = target_x;
  current_y = target_y;
}

void Camera::set_center(double x, double y) {
  const TileSize size = pinned_size(tilemap());
  target_x = clamp(x - WINDOW_TILES_X / 2, 0.0, double(size.width - WINDOW_TILES_X));
  target_y = clamp(y - WINDOW_TILES_Y / 2, 0.0, double(size.height - WINDOW_TILES_Y));
}

void Camera::force_center(double x, double y) {
  set_center(x, y);
  current_x = target_x;
  current_y = target_y;
}

void Camera::set_center2(Point pos1, Point pos2) {
  set_center(std::floor((pos1.x + pos2.x) / 2.0), std::floor((pos1.y + pos2.y) / 2.0));
}

void Camera::cursor_x(int x) {
  if (x <= target_x + 2) {
    target_x -= 1;
  } else if (x >= target_x + (WINDOW_TILES_X - 3)) {
    target_x += 1;
  }
}

void Camera::cursor_y(int y) {
  if (y <= target_y + 1) {
    target_y -= 1;
  } else if (y >= target_y + (WINDOW_TILES_Y - 2)) {
    target_y += 1;
  }
}

void Camera::set_target_limits(std::optional<TileSize> tilemap) {
  const TileSize size = pinned_size(tilemap);
  target_x = clamp_axis(target_x, size.width, WINDOW_TILES_X);
  target_y = clamp_axis(target_y, size.height, WINDOW_TILES_Y);
}

void Camera::set_current_limits(std::optional<TileSize> tilemap) {
  const TileSize size = pinned_size(tilemap);
  current_x = clamp_axis(current_x, size.width, WINDOW_TILES_X);
  current_y = clamp_axis(current_y, size.height, WINDOW_TILES_Y);
}

void Camera::do_slow_pan(std::int64_t duration) {
  // The duration is captured by value because the function runs in later updates. Elapsed time
  // counts from the last rest, and an update that finds the camera at rest drops the pan, so set
  // the target before the next update.
  pan_algorithm_ = [duration](Vec2 start, Vec2 target, std::int64_t elapsed) {
    // A pan of no time has already finished: no division by a zero span.
    const double t = duration > 0 ? double(elapsed) / double(duration) : 1.0;
    return tcubic_easing(start, target, t);
  };
}

void Camera::set_shake(std::vector<Point> shake, std::int64_t duration) {
  // get_shake() indexes this list and update() takes the index modulo its size, so it must hold at
  // least one offset.
  if (shake.empty()) shake.push_back(Point{0, 0});
  shake_ = std::move(shake);
  shake_idx_ = 0;
  if (duration > 0) shake_end_at_ = engine::get_time() + duration;
}

void Camera::reset_shake() {
  shake_.assign(1, Point{0, 0});
  shake_idx_ = 0;
  shake_end_at_ = 0;
}

Vec2 Camera::next_position(std::int64_t now) const {
  const Vec2 target{target_x, target_y};
  // A slow pan wins over pan mode, which wins over the normal step.
  if (pan_algorithm_) return pan_algorithm_(last_at_rest_position_, target, now - last_at_rest_time_);
  if (pan_mode) {
    return {current_x + pan_speed * sign(target_x - current_x), current_y + pan_speed * sign(target_y - current_y)};
  }
  if (target_x != current_x || target_y != current_y) {
    const double dx = target_x - current_x;
    const double dy = target_y - current_y;
    const double dist = std::hypot(dx, dy);
    // A distance of 4 gives a step of 0.5, and 20 is cut to 1. At 0.2 the lower bound is the
    // distance itself, so the step lands on the target rather than passing it.
    const double step = clamp(dist / speed, std::min(dist, MIN_STEP), MAX_STEP);
    const double angle = std::atan2(std::abs(dy), std::abs(dx));
    return {current_x + step * std::cos(angle) * sign(dx), current_y + step * std::sin(angle) * sign(dy)};
  }
  return {current_x, current_y};
}

void Camera::update() {
  const std::int64_t now = engine::get_time();
  const std::optional<TileSize> map = tilemap();
  set_target_limits(map);

  const Vec2 next = next_position(now);
  current_x = next.x;
  current_y = next.y;
  if (std::abs(target_x - current_x) <= SNAP_DISTANCE) current_x = target_x;
  if (std::abs(target_y - current_y) <= SNAP_DISTANCE) current_y = target_y;

  // Stamping time and position in every resting update makes a later slow pan start from here,
  // with its elapsed time near zero.
  if (at_rest()) {
    pan_algorithm_ = nullptr;
    last_at_rest_time_ = now;
    last_at_rest_position_ = {current_x, current_y};
    if (!pan_targets.empty()) {
      const Vec2 next_target = pan_targets.back();
      pan_targets.pop_back();
      target_x = next_target.x;
      target_y = next_target.y;
    }
  }
  set_current_limits(map);

  shake_idx_ = (shake_idx_ + 1) % shake_.size();
  if (shake_end_at_ != 0 && now > shake_end_at_) reset_shake();
}

std::unique_ptr<Camera> make_camera(TilemapSizeSource tilemap_size) {
  return std::make_unique<Camera>(std::move(tilemap_size));
}

}  // namespace qv
