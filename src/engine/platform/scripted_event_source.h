#pragma once
// Raw events fed by a test: each poll takes the next queued frame's events.
// The mouse, held keys and an optional joystick are set by hand.

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/event_source.h"

namespace qv::engine {

// The state of a scripted joystick, shared by the test and the opened device.
struct ScriptedJoystickState {
  std::string name = "Scripted Pad";
  std::vector<bool> buttons = std::vector<bool>(10, false);
  std::vector<Point> hats = std::vector<Point>(1);
  std::vector<double> axes = std::vector<double>(4, 0.0);
  bool initialised = true;
};

class ScriptedEventSource final : public EventSource {
 public:
  // Queues the events of one frame (an empty list is a frame without events).
  void queue_frame(std::vector<RawEvent> events) { frames_.push_back(std::move(events)); }
  std::size_t pending_frames() const { return frames_.size(); }

  void set_mouse_position(Point pos) { mouse_ = pos; }
  void set_mouse_focus(bool focus) { focus_ = focus; }
  void set_key_held(std::int32_t key, bool held);
  // Plugs a joystick in (nothing unplugs it).
  void connect_joystick(std::shared_ptr<ScriptedJoystickState> state) { joystick_ = std::move(state); }

  void poll(std::vector<RawEvent>& out) override;
  Point mouse_position() override { return mouse_; }
  bool mouse_focus() override { return focus_; }
  bool key_held(std::int32_t key) override { return held_.count(key) > 0; }
  int joystick_count() override { return joystick_ ? 1 : 0; }
  std::unique_ptr<Joystick> open_joystick(int index) override;

 private:
  std::deque<std::vector<RawEvent>> frames_;
  Point mouse_;
  bool focus_ = true;
  std::set<std::int32_t> held_;
  std::shared_ptr<ScriptedJoystickState> joystick_;
};

}  // namespace qv::engine
