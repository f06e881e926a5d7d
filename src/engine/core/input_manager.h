#pragma once
// The input manager: turns the keyboard, the mouse and the first joystick
// into the nine logical buttons. Each frame process_input gives at most one
// logical event (action buttons before directions); screens ask which
// buttons are held or went down this frame and where the mouse is in
// logical pixels.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/platform/joystick.h"
#include "engine/platform/pixel_types.h"
#include "engine/platform/raw_event.h"

namespace qv {

class InputManager {
 public:
  // Opens a joystick when one is connected and builds the key map.
  InputManager();

  // Reads the frame's raw events: the button that went down (searching
  // from the last press, the first action button, else the last
  // direction), "NEW" for an unbound key pressed in rebinding mode, or
  // nothing.
  std::optional<std::string> process_input(const std::vector<engine::RawEvent>& events);
  // The raw events of the frame last read, for screens that take typing.
  const std::vector<engine::RawEvent>& raw_events() const { return raw_events_; }

  // Held by the keyboard or the joystick (mouse presses are never held).
  bool is_pressed(std::string_view button) const;
  // Went down this frame (keyboard, mouse or joystick).
  bool just_pressed(std::string_view button) const;
  bool directional_input_pressed() const;

  // Where the mouse was pressed or moved this frame, in logical pixels;
  // nothing otherwise or with the mouse setting off.
  std::optional<engine::Point> get_mouse_position() const;
  // The mouse's position now in logical pixels; nothing with the mouse
  // setting off or without the window's mouse focus.
  std::optional<engine::Point> get_real_mouse_position() const;
  // The display scale (x, y): in full screen the window size over
  // 240 x 160, otherwise the screen_size setting (held within 1..5).
  std::pair<double, double> screen_denominator() const;

  void set_change_keymap(bool flag) { change_keymap_mode_ = flag; }
  bool change_keymap_mode() const { return change_keymap_mode_; }
  // The key code of the last unbound key pressed in rebinding mode.
  std::optional<std::int32_t> unavailable_button() const { return unavailable_button_; }

  // Rebuilds the key map and its reverse from the key binding settings.
  void update_key_map();
  // update_key_map, then forgets the joystick controls' remembered states.
  void update();
  void reset_keys_pressed();
  void init_joystick();
  bool get_joystick_init() const;
  const std::string& joystick_name() const { return joystick_name_; }

 private:
  static constexpr int kButtons = 9;
  static int index_of(std::string_view button);
  engine::Point to_logical(engine::Point window_pos) const;
  void poll_joystick();

  std::array<std::optional<std::int32_t>, kButtons> key_map_{};
  std::unordered_map<std::int32_t, int> key_to_button_;
  std::array<bool, kButtons> keys_pressed_{};
  std::array<bool, kButtons> joys_pressed_{};
  std::vector<int> key_down_events_;
  std::vector<engine::RawEvent> raw_events_;
  bool change_keymap_mode_ = false;
  std::optional<std::int32_t> unavailable_button_;
  std::optional<engine::Point> current_mouse_position_;
  std::unique_ptr<engine::Joystick> joystick_;
  std::string joystick_name_;
  std::array<bool, 10> button_states_{};
  std::array<bool, 4> hat_states_{};
  std::array<bool, 6> axis_states_{};
};

// The single input manager, made on first use.
InputManager& get_input_manager();

}  // namespace qv
