/*
 * Turns held directions into timed repeats for scrolling. update reads the input manager into the
 * four move flags and, on a fresh press, clears that direction's time stamp; get_directions then
 * compares the stamps with the frame time and reports what is due. update has to come first in a
 * frame, since get_directions looks only at what it left behind.
 */
#include "engine/core/fluid_scroll.h"

#include "engine/core/input_manager.h"
#include "engine/platform/frame_time.h"

namespace qv {

FluidScroll::FluidScroll(int speed, double slow_factor) { update_speed(speed, slow_factor); }

void FluidScroll::update_speed(int speed, double slow_factor) {
  fast_speed = speed;
  slow_speed = static_cast<int>(speed * slow_factor);
}

bool FluidScroll::update(bool hold) {
  const InputManager& input = get_input_manager();
  const auto active = [&](std::string_view b) { return (hold && input.is_pressed(b)) || input.just_pressed(b); };
  if (active("LEFT")) {
    move_right = false;
    move_left = true;
  } else {
    move_left = false;
  }
  if (active("RIGHT")) {
    move_left = false;
    move_right = true;
  } else {
    move_right = false;
  }
  if (active("UP")) {
    move_down = false;
    move_up = true;
  } else {
    move_up = false;
  }
  if (active("DOWN")) {
    move_up = false;
    move_down = true;
  } else {
    move_down = false;
  }
  bool pressed = false;
  // A zero stamp makes now - stamp the whole clock value, so a new press is due as soon as the
  // clock itself exceeds the delay, without waiting for a repeat.
  if (input.just_pressed("LEFT")) left_update = 0, pressed = true;
  if (input.just_pressed("RIGHT")) right_update = 0, pressed = true;
  if (input.just_pressed("UP")) up_update = 0, pressed = true;
  if (input.just_pressed("DOWN")) down_update = 0, pressed = true;
  if (pressed || !(move_left || move_right || move_up || move_down)) move_counter = 0;
  return pressed;
}

std::vector<std::string> FluidScroll::get_directions(bool double_speed, bool slow) {
  const std::int64_t now = engine::get_time();
  // With 67 and 201: the press fires and makes the counter 1, the next firing waits more than 201
  // ms and makes it 2, and from then on more than 67 is enough.
  std::int64_t delay = slow ? slow_speed : (move_counter >= 2 ? fast_speed : slow_speed);
  if (double_speed) delay /= 2;
  std::vector<std::string> fired;
  if (move_left && now - left_update > delay) fired.emplace_back("LEFT");
  if (move_right && now - right_update > delay) fired.emplace_back("RIGHT");
  if (move_up && now - up_update > delay) fired.emplace_back("UP");
  if (move_down && now - down_update > delay) fired.emplace_back("DOWN");
  if (!fired.empty()) {
    set_all_updates(now);
    ++move_counter;
  }
  if (!(move_left || move_right || move_up || move_down)) move_counter = 0;
  return fired;
}

void FluidScroll::reset() { move_left = move_right = move_up = move_down = false; }

void FluidScroll::reset_on_change_state() {
  set_all_updates(engine::get_time());
  move_counter = 0;
}

void FluidScroll::set_all_updates(std::int64_t time) {
  left_update = right_update = up_update = down_update = time;
}

}  // namespace qv
