/*
 * Moves a cursor over the tile map and lets its picture trail behind. Each frame's input becomes a
 * step in handle_move, which keeps it within the bounds, and move then changes the tile at once
 * and starts a timed slide per axis. The slide lives in a start time, a remaining time and a
 * direction; update_offset turns these into pixel offsets, which draw subtracts from the tile's
 * place. A jump through set_pos checks the bounds itself and cancels any slide. The camera is
 * optional, and each use of it is guarded.
 */
#include "engine/map/base_cursor.h"

#include <algorithm>
#include <cmath>

#include "engine/board/game_board.h"
#include "engine/core/input_manager.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/map/camera.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "engine/sound/sound_controller.h"
#include "engine/sound/sound_thread.h"
#include "utilities/logging.h"

namespace qv {

namespace {

constexpr int TILE = 16;

bool has(const std::vector<std::string>& directions, std::string_view name) {
  return std::find(directions.begin(), directions.end(), name) != directions.end();
}

int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

BaseCursor::BaseCursor(Camera* camera, const GameBoard* game_board) : camera_(camera), game_board_(game_board) {}

Bounds BaseCursor::get_bounds() const {
  if (bounds) return *bounds;
  if (game_board_) return game_board_->bounds();
  return Bounds{0, 0, 14, 9};
}

void BaseCursor::set_pos(Point pos) {
  QV_DEBUG("New position ({}, {})", pos.x, pos.y);
  const Bounds b = get_bounds();
  if (!b.contains(pos)) {
    QV_ERROR("Attempted to set cursor's position out of bounds! ({}, {}), ({}, {}, {}, {})", pos.x, pos.y, b.left,
             b.top, b.right, b.bottom);
    return;
  }
  position = pos;
  // Both the offsets and the remaining times are cleared; otherwise update_offset would carry an
  // old slide on from the new tile.
  offset_x = offset_y = 0;
  transition_remaining_ = {0, 0};
  if (camera_) camera_->set_xy(pos.x, pos.y);
}

// Handles each axis by itself, so one can start a slide while the other queues or refuses a step.
// A refused step leaves the position as it was. There is no bounds check here.
void BaseCursor::move(int dx, int dy, bool mouse, bool sound) {
  if (!mouse) {
    // The previous sound is cut off first, so quick steps restart it.
    get_sound_thread().stop_sfx("Select 5");
    if (sound) get_sound_thread().play_sfx("Select 5");
  }
  // The remaining times are only as fresh as the last update; without this a finished slide would
  // still look busy and could refuse a turn.
  update_offset();  // the slide as it stands now, drawn or not
  const int full = transition_duration();
  const int d = mouse ? full / 2 : full;
  const std::int64_t now = engine::get_time();
  const int steps[2] = {dx, dy};
  int* coords[2] = {&position.x, &position.y};
  for (int axis = 0; axis < 2; ++axis) {
    const int step = steps[axis];
    if (step == 0) continue;
    // Only an axis at rest can start in either direction; a sliding one accepts nothing but the
    // same direction.
    if (transition_remaining_[axis] == 0) {
      transition_direction_[axis] = sign(step);
      transition_remaining_[axis] = d;
      transition_start_[axis] = now;
      *coords[axis] += step;
    } else if (transition_remaining_[axis] <= full && sign(step) == transition_direction_[axis]) {
      // A second tile queued behind the first.
      transition_start_[axis] += d;
      // At normal speed, a step at 0 ms and another at 20 ms find 46 ms left, so the start moves
      // to 66 and 112 ms remain. A third at 30 ms finds 102 left, more than 66, and is refused.
      transition_remaining_[axis] += d;
      *coords[axis] += step;
    }
  }
}

double BaseCursor::transition_progress(int axis) const {
  return std::clamp(static_cast<double>(transition_remaining_[axis]) / transition_duration(), 0.0, 2.0);
}

// Derives everything from the clock and the start times rather than counting down, so calling it
// several times in a frame changes nothing extra.
void BaseCursor::update_offset() {
  if (transition_remaining_[0] == 0 && transition_remaining_[1] == 0) {
    offset_x = offset_y = 0;
    return;
  }
  const std::int64_t now = engine::get_time();
  const int duration = transition_duration();
  // A queued tile puts the start in the future, which makes now - start negative and the remainder
  // longer than one duration.
  for (int axis = 0; axis < 2; ++axis)
    transition_remaining_[axis] = std::max<std::int64_t>(0, duration - (now - transition_start_[axis]));
  // Positive while moving right: halfway through one tile it is 8, and draw puts the picture 8
  // pixels left of its new tile.
  offset_x = static_cast<int>(TILE * transition_progress(0) * transition_direction_[0]);
  offset_y = static_cast<int>(TILE * transition_progress(1) * transition_direction_[1]);
}

void BaseCursor::handle_move(const std::vector<std::string>& directions) {
  const Bounds b = get_bounds();
  int dx = 0;
  int dy = 0;
  // LEFT is preferred to RIGHT, and UP to DOWN, but a direction blocked by the bounds lets its
  // opposite through.
  if (has(directions, "LEFT") && position.x > b.left)
    dx = -1;
  else if (has(directions, "RIGHT") && position.x < b.right)
    dx = 1;
  if (has(directions, "UP") && position.y > b.top)
    dy = -1;
  else if (has(directions, "DOWN") && position.y < b.bottom)
    dy = 1;
  if (!directions.empty()) mouse_mode = false;

  const InputManager& input = get_input_manager();
  // Tested after the keys, so the mouse wins when both are used in one frame.
  if (input.get_mouse_position()) mouse_mode = true;
  bool mouse_step = false;
  if (mouse_mode) {
    if (const std::optional<engine::Point> mouse = input.get_real_mouse_position()) {
      const double cam_x = camera_ ? camera_->get_x() : 0.0;
      const double cam_y = camera_ ? camera_->get_y() : 0.0;
      // A mouse at x 100 with the camera at column 3 gives (100 + 48) / 16 = 9.25, so column 9.
      // The floor and the clamp keep a pointer outside the map on its nearest edge tile.
      const int tx = std::clamp(static_cast<int>(std::floor((mouse->x + cam_x * TILE) / TILE)), b.left, b.right);
      const int ty = std::clamp(static_cast<int>(std::floor((mouse->y + cam_y * TILE) / TILE)), b.top, b.bottom);
      // Replaces any key step, and may span several tiles at once.
      dx = tx - position.x;
      dy = ty - position.y;
      mouse_step = true;
    }
  }
  if (dx == 0 && dy == 0) return;
  move(dx, dy, mouse_step, true);
  if (!camera_) return;
  if (mouse_step) {
    // The position is read after move, so the camera follows the tile really reached, even if the
    // step was refused.
    camera_->mouse_x(position.x);
    camera_->mouse_y(position.y);
  } else {
    camera_->cursor_x(position.x);
    camera_->cursor_y(position.y);
  }
}

void BaseCursor::take_input() {
  fluid.update();
  handle_move(fluid.get_directions(transition_speed_ > 1));
}

void BaseCursor::autocursor(bool immediate) {
  if (!camera_) return;
  if (immediate)
    camera_->force_center(0, 0);
  else
    camera_->set_center(0, 0);
}

Surface BaseCursor::get_image() {
  // The cut is kept once made; while the sheet is missing, each call tries again.
  if (!image_) {
    const Surface sheet = sprites().get("cursor", "");
    if (!sheet.empty()) image_ = engine::subsurface(sheet, {0, 0, 32, 32});
  }
  return image_;
}

void BaseCursor::draw(Surface& surf, Point cull) {
  // Done before the visibility test, so that a slide runs out even while the cursor is hidden.
  update_offset();
  if (!visible) return;
  const Surface image = get_image();
  if (image.empty()) return;
  // An image wider than a tile is centered on it: 32 pixels wide starts 8 to the left. Tile 5 with
  // an offset of 8 and no cull gives 80 - 8 - 8 = 64.
  const int left = position.x * TILE - std::max(0, (image.get_width() - TILE) / 2) - offset_x - cull.x;
  const int top = position.y * TILE - std::max(0, (image.get_height() - TILE) / 2) - offset_y - cull.y;
  engine::blit(surf, image, {left, top});
}

}  // namespace qv
