/*
 * Merges key, mouse and joystick input into one list of button numbers per frame. process_input
 * rebuilds that list from the raw events, lets poll_joystick append its changes, and picks one
 * entry to return. The held state lives apart from the list, in one array for keys and one for the
 * joystick, so queries between two calls of process_input see the same frame. Key codes are looked
 * up in a map built from the settings, which follows a changed binding only after update_key_map
 * has run.
 */
#include "engine/core/input_manager.h"

#include <algorithm>
#include <cstdio>

#include "engine/platform/buttons.h"
#include "engine/platform/events.h"
#include "engine/platform/platform_settings.h"
#include "engine/platform/window.h"
#include "utilities/constants.h"

namespace qv {
namespace {

using namespace engine::button;
constexpr int kFirstAction = engine::FIRST_ACTION_BUTTON;

// The order the key map is built in: of several buttons bound to one key,
// the key gives the last of them in this order.
constexpr std::array<int, 9> kKeyMapOrder = {UP, LEFT, RIGHT, DOWN, SELECT, START, BACK, AUX, INFO};

enum class ControlKind { Button, HatX, HatY, AxisBelow, AxisAbove };

// One joystick control of a logical button and the slot that remembers its
// last state (a button remembers by its own number).
struct JoystickControl {
  ControlKind kind;
  int index;  // button, hat or axis number
  // Read for the two hat kinds only; button and axis rows carry 0 here.
  int value;  // the hat value that pushes it
  int slot;
};

struct ButtonControls {
  int button;
  std::vector<JoystickControl> controls;
};

const std::vector<ButtonControls>& joystick_control() {
  // Hat and axis slots 0 to 3 both run left, right, up, down but index separate arrays, so a hat
  // and a stick on one direction are remembered apart. A new row needs a slot below the array's
  // size: 10 for buttons, 4 for hats, 6 for axes.
  static const std::vector<ButtonControls> table = {
      {UP, {{ControlKind::HatY, 0, 1, 2}, {ControlKind::AxisBelow, 1, 0, 2}}},
      {DOWN, {{ControlKind::HatY, 0, -1, 3}, {ControlKind::AxisAbove, 1, 0, 3}}},
      {LEFT, {{ControlKind::HatX, 0, -1, 0}, {ControlKind::AxisBelow, 0, 0, 0}}},
      {RIGHT, {{ControlKind::HatX, 0, 1, 1}, {ControlKind::AxisAbove, 0, 0, 1}}},
      {SELECT, {{ControlKind::Button, 0, 0, 0}}},
      {BACK, {{ControlKind::Button, 1, 0, 1}}},
      {INFO, {{ControlKind::Button, 2, 0, 2}, {ControlKind::Button, 5, 0, 5}, {ControlKind::AxisBelow, 2, 0, 4}}},
      {AUX, {{ControlKind::Button, 4, 0, 4}, {ControlKind::AxisAbove, 2, 0, 5}}},
      {START, {{ControlKind::Button, 3, 0, 3}, {ControlKind::Button, 6, 0, 6}, {ControlKind::Button, 7, 0, 7}}},
  };
  return table;
}

constexpr double kAxisThreshold = 0.5;

// Rounds down where plain division rounds toward zero: -1 over 3 gives q = 0 with a remainder and
// differing signs, so the result is -1. A point just left of the window thus stays outside instead
// of landing on pixel 0. b must not be 0.
int floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<int>(q);
}

}  // namespace

InputManager::InputManager() {
  init_joystick();
  update();
}

// -1 stands for an unknown name, which is_pressed and just_pressed turn into false before they
// index anything.
int InputManager::index_of(std::string_view button) {
  const std::optional<engine::button::Index> index = engine::button_index(button);
  return index ? *index : -1;
}

void InputManager::update_key_map() {
  const engine::PlatformSettings& settings = engine::platform_settings();
  // Emptied first, or a key that has lost its binding would still lead to its old button.
  key_to_button_.clear();
  for (int b : kKeyMapOrder) {
    const auto code = settings.key_binding(engine::button_name(static_cast<engine::button::Index>(b)));
    key_map_[static_cast<std::size_t>(b)] = code;
    if (code) key_to_button_[*code] = b;
  }
}

void InputManager::update() {
  update_key_map();
  // With the memory gone, a joystick control still pushed at the next poll differs from it and
  // counts as a new press.
  button_states_.fill(false);
  hat_states_.fill(false);
  axis_states_.fill(false);
}

// The remembered joystick states stay, so a control that is kept pushed does not read as held
// again until it is let go and pushed anew; a key needs another KEYDOWN.
void InputManager::reset_keys_pressed() {
  keys_pressed_.fill(false);
  joys_pressed_.fill(false);
}

void InputManager::init_joystick() {
  if (engine::joystick_avail()) {
    joystick_ = engine::get_joystick();
    if (joystick_) {
      joystick_name_ = joystick_->get_name();
      std::printf("Joystick Controller: %s\n", joystick_name_.c_str());
      std::fflush(stdout);
      return;
    }
  }
  // A null joystick_ is what makes process_input try again on the next frame.
  joystick_.reset();
  joystick_name_.clear();
}

bool InputManager::get_joystick_init() const { return joystick_ && joystick_->get_init(); }

std::optional<std::string> InputManager::process_input(const std::vector<engine::RawEvent>& events) {
  using engine::EventKind;
  key_down_events_.clear();
  raw_events_.assign(events.begin(), events.end());

  for (const engine::RawEvent& e : events) {
    if (e.type != EventKind::KEYDOWN && e.type != EventKind::KEYUP) continue;
    const bool down = e.type == EventKind::KEYDOWN;
    const auto bound = key_to_button_.find(e.key);
    if (bound != key_to_button_.end()) {
      keys_pressed_[static_cast<std::size_t>(bound->second)] = down;
      if (down) key_down_events_.push_back(bound->second);
    } else if (down && change_keymap_mode_) {
      // Only a key without a binding gets here; a bound key acts as its button in rebinding mode
      // too.
      unavailable_button_ = e.key;
      return "NEW";
    }
  }

  // A position from an earlier frame never stands for this one.
  current_mouse_position_.reset();
  if (!change_keymap_mode_ && engine::platform_settings().mouse()) {
    for (const engine::RawEvent& e : events) {
      if (e.type == EventKind::MOUSEBUTTONDOWN) {
        switch (e.button) {
          case engine::MOUSE_LEFT: key_down_events_.push_back(SELECT); break;
          case engine::MOUSE_RIGHT: key_down_events_.push_back(BACK); break;
          case engine::MOUSE_MIDDLE: key_down_events_.push_back(INFO); break;
          case engine::MOUSE_WHEEL_UP: key_down_events_.push_back(UP); break;
          case engine::MOUSE_WHEEL_DOWN: key_down_events_.push_back(DOWN); break;
          default: break;
        }
        // Taken for every mouse button, including those the switch gives no logical button. With
        // several mouse events in a frame the last position stays.
        current_mouse_position_ = e.pos;
      } else if (e.type == EventKind::MOUSEMOTION) {
        current_mouse_position_ = e.pos;
      }
    }
  }

  // Tried every frame, so a pad plugged in later is found.
  if (!joystick_)
    init_joystick();
  else if (!joystick_->get_init())
    joystick_->init();
  // Rebinding mode leaves the remembered states as they were, so a control that changed meanwhile
  // is noticed at the first poll afterwards.
  if (joystick_ && !change_keymap_mode_) poll_joystick();

  // For SELECT then UP the backward search passes UP and returns SELECT; for LEFT then UP it finds
  // no action button and the last entry, UP, is returned below. Joystick presses were appended
  // last, so they come before key and mouse presses of the same class. The entries not returned
  // can still be asked for with just_pressed.
  for (auto it = key_down_events_.rbegin(); it != key_down_events_.rend(); ++it)
    if (*it >= kFirstAction) return std::string(engine::button_name(static_cast<engine::button::Index>(*it)));
  if (!key_down_events_.empty())
    return std::string(engine::button_name(static_cast<engine::button::Index>(key_down_events_.back())));
  return std::nullopt;
}

// Works on changes: each control is compared with its own remembered state, and only a difference
// alters joys_pressed_ or adds a press. A button held for many frames therefore gives one press.
void InputManager::poll_joystick() {
  const engine::Joystick& stick = *joystick_;
  for (const ButtonControls& entry : joystick_control()) {
    // Walked from last to first, so when two controls of one button change in the same poll, the
    // first one listed sets the final held value.
    for (auto it = entry.controls.rbegin(); it != entry.controls.rend(); ++it) {
      const JoystickControl& c = *it;
      bool pushed = false;
      bool* remembered = nullptr;
      switch (c.kind) {
        case ControlKind::Button:
          // Skips a control this pad lacks. The continue applies to the loop, not the switch, so
          // the null remembered is not reached below.
          if (c.index >= stick.get_numbuttons()) continue;
          pushed = stick.get_button(c.index);
          remembered = &button_states_[static_cast<std::size_t>(c.slot)];
          break;
        case ControlKind::HatX:
        case ControlKind::HatY: {
          if (c.index >= stick.get_numhats()) continue;
          const engine::Point hat = stick.get_hat(c.index);
          pushed = (c.kind == ControlKind::HatX ? hat.x : hat.y) == c.value;
          remembered = &hat_states_[static_cast<std::size_t>(c.slot)];
          break;
        }
        case ControlKind::AxisBelow:
        case ControlKind::AxisAbove: {
          if (c.index >= stick.get_numaxes()) continue;
          const double v = stick.get_axis(c.index);
          pushed = c.kind == ControlKind::AxisBelow ? v < -kAxisThreshold : v > kAxisThreshold;
          remembered = &axis_states_[static_cast<std::size_t>(c.slot)];
          break;
        }
      }
      if (pushed != *remembered) {
        joys_pressed_[static_cast<std::size_t>(entry.button)] = pushed;
        *remembered = pushed;
        if (pushed) key_down_events_.push_back(entry.button);
      }
    }
  }
}

bool InputManager::is_pressed(std::string_view button) const {
  const int i = index_of(button);
  return i >= 0 && (keys_pressed_[static_cast<std::size_t>(i)] || joys_pressed_[static_cast<std::size_t>(i)]);
}

bool InputManager::just_pressed(std::string_view button) const {
  const int i = index_of(button);
  return i >= 0 && std::find(key_down_events_.begin(), key_down_events_.end(), i) != key_down_events_.end();
}

bool InputManager::directional_input_pressed() const {
  return is_pressed("UP") || is_pressed("DOWN") || is_pressed("LEFT") || is_pressed("RIGHT");
}

std::pair<double, double> InputManager::screen_denominator() const {
  const engine::PlatformSettings& settings = engine::platform_settings();
  if (settings.fullscreen()) {
    const engine::Size window = engine::get_screen_size();
    // A window without a size falls through to the window scale; to_logical makes the same test,
    // which also keeps its divisors above zero.
    if (window.w > 0 && window.h > 0)
      return {static_cast<double>(window.w) / WINWIDTH, static_cast<double>(window.h) / WINHEIGHT};
  }
  const int k = engine::window_scale();
  return {static_cast<double>(k), static_cast<double>(k)};
}

// Undoes the scale of screen_denominator. In a full screen of 1920 x 1080, the point (961, 540)
// gives 961 * 240 / 1920 = 120 and 540 * 160 / 1080 = 80. Multiplying first keeps the precision,
// and the 64-bit product cannot overflow.
engine::Point InputManager::to_logical(engine::Point p) const {
  const engine::PlatformSettings& settings = engine::platform_settings();
  if (settings.fullscreen()) {
    const engine::Size window = engine::get_screen_size();
    if (window.w > 0 && window.h > 0)
      return {floor_div(std::int64_t{p.x} * WINWIDTH, window.w), floor_div(std::int64_t{p.y} * WINHEIGHT, window.h)};
  }
  const int k = engine::window_scale();
  return {floor_div(p.x, k), floor_div(p.y, k)};
}

std::optional<engine::Point> InputManager::get_mouse_position() const {
  // The setting is tested again because it may have been switched off after process_input stored
  // the position.
  if (!current_mouse_position_ || !engine::platform_settings().mouse()) return std::nullopt;
  return to_logical(*current_mouse_position_);
}

std::optional<engine::Point> InputManager::get_real_mouse_position() const {
  if (!engine::platform_settings().mouse() || !engine::get_mouse_focus()) return std::nullopt;
  return to_logical(engine::get_mouse_pos());
}

InputManager& get_input_manager() {
  static std::unique_ptr<InputManager> manager;
  // The constructor opens the joystick and reads the key bindings, so the platform settings have
  // to be usable by the first call.
  if (!manager) manager = std::make_unique<InputManager>();
  return *manager;
}

}  // namespace qv
