#pragma once
// FluidScroll: the held-direction repeater every menu and map screen owns.
// A fresh press fires at once, a held direction fires again after more than
// the slow delay and then after more than each fast delay.

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class FluidScroll {
 public:
  // Fast delay `speed` ms; slow delay speed x slow_factor cut to whole ms
  // (67 and 201 by default).
  explicit FluidScroll(int speed = 67, double slow_factor = 3);

  // Reads the input manager (held, or with hold false only pressed this
  // frame): of LEFT and RIGHT, and of UP and DOWN, the later wins. Returns
  // whether a direction went down this frame.
  bool update(bool hold = true);
  // The directions firing this frame, in the order LEFT, RIGHT, UP, DOWN.
  std::vector<std::string> get_directions(bool double_speed = false, bool slow_speed = false);
  // No direction active.
  void reset();
  // Restarts the delays from the current frame time, so a direction held
  // while a screen opens waits a full delay.
  void reset_on_change_state();
  void update_speed(int speed = 64, double slow_factor = 3);
  void set_all_updates(std::int64_t time);

  int fast_speed = 67;
  int slow_speed = 201;
  bool move_left = false, move_right = false, move_up = false, move_down = false;
  std::int64_t left_update = 0, right_update = 0, up_update = 0, down_update = 0;
  int move_counter = 0;
};

}  // namespace qv
