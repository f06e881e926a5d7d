#pragma once
// BaseCursor: what every map cursor shares: the tile position, the short
// slide from tile to tile, held-key repeat, following the mouse, travel
// bounds, nudging the camera, and drawing. The battle map's LevelCursor and
// the overworld's cursor derive from it.
//
// A step moves the position at once and slides the picture after it over
// 66 ms; a second step the same way while the first still slides queues a
// second tile (the picture then lags up to two tiles), a third is refused.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/fluid_scroll.h"
#include "engine/platform/surface.h"
#include "utilities/types.h"

namespace qv {

class Camera;
class GameBoard;
class UnitObject;

class BaseCursor {
 public:
  static constexpr int TRANSITION_FRAMES = 4;
  // Four frames of 16.67 ms, rounded down.
  static constexpr int TRANSITION_DURATION = 66;
  static constexpr double SLOW_FACTOR = 3.25;

  explicit BaseCursor(Camera* camera = nullptr, const GameBoard* game_board = nullptr);
  BaseCursor(const BaseCursor&) = delete;
  BaseCursor& operator=(const BaseCursor&) = delete;
  virtual ~BaseCursor() = default;

  virtual void show() { visible = true; }
  virtual void hide() { visible = false; }
  bool is_hidden() const { return !visible; }

  // Own bounds, else the board's, else the 15 x 10 window (inclusive).
  virtual Bounds get_bounds() const;
  // A jump; refused (and logged) outside the bounds.
  virtual void set_pos(Point pos);
  // A step with slide; the bounds are the caller's business.
  virtual void move(int dx, int dy, bool mouse = false, bool sound = true);
  // Held directions and the mouse, then a step.
  virtual void take_input();
  virtual void autocursor(bool immediate = false);
  virtual UnitObject* get_hover() const = 0;
  virtual Surface get_image();
  virtual void draw(Surface& surf, Point cull);

  int transition_duration() const { return TRANSITION_DURATION / transition_speed_; }
  // Remaining over duration, per axis (0 x, 1 y), within [0, 2].
  double transition_progress(int axis) const;

  Point position;
  bool visible = false;
  bool mouse_mode = false;
  std::optional<Bounds> bounds;  // own travel bounds
  FluidScroll fluid{TRANSITION_DURATION, SLOW_FACTOR};
  int offset_x = 0;
  int offset_y = 0;

 protected:
  // Directions of this frame (and the mouse) into a step and a camera nudge.
  void handle_move(const std::vector<std::string>& directions);
  // Brings the slide offsets up to date with the clock.
  void update_offset();
  void set_transition_speed(int speed) { transition_speed_ = speed; }
  int transition_speed() const { return transition_speed_; }

  Camera* camera_;
  const GameBoard* game_board_;

 private:
  int transition_speed_ = 1;
  std::array<std::int64_t, 2> transition_remaining_{0, 0};
  std::array<std::int64_t, 2> transition_start_{0, 0};
  std::array<int, 2> transition_direction_{-1, -1};  // -1 left / up, +1 right / down
  Surface image_;
};

}  // namespace qv
