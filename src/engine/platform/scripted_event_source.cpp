/*
 * Plays queued frames of events and a hand-set joystick through the EventSource interface. Setters
 * change what the next query returns, while queued events wait for poll.
 */
#include "engine/platform/scripted_event_source.h"

namespace qv::engine {
namespace {

class ScriptedJoystick final : public Joystick {
 public:
  // Holds no values of its own: it reads the shared state, so a change made there shows at the
  // next query.
  explicit ScriptedJoystick(std::shared_ptr<ScriptedJoystickState> state) : state_(std::move(state)) {}
  std::string get_name() const override { return state_->name; }
  bool get_init() const override { return state_->initialised; }
  void init() override { state_->initialised = true; }
  int get_numbuttons() const override { return static_cast<int>(state_->buttons.size()); }
  int get_numhats() const override { return static_cast<int>(state_->hats.size()); }
  int get_numaxes() const override { return static_cast<int>(state_->axes.size()); }
  bool get_button(int i) const override {
    // An index out of range reads as not pressed: with ten buttons, 10 gives false. Hats and axes
    // likewise read as centred.
    return i >= 0 && i < get_numbuttons() && state_->buttons[static_cast<std::size_t>(i)];
  }
  Point get_hat(int i) const override {
    return i >= 0 && i < get_numhats() ? state_->hats[static_cast<std::size_t>(i)] : Point{};
  }
  double get_axis(int i) const override {
    return i >= 0 && i < get_numaxes() ? state_->axes[static_cast<std::size_t>(i)] : 0.0;
  }

 private:
  std::shared_ptr<ScriptedJoystickState> state_;
};

}  // namespace

void ScriptedEventSource::set_key_held(std::int32_t key, bool held) {
  if (held)
    held_.insert(key);
  else
    held_.erase(key);
}

void ScriptedEventSource::poll(std::vector<RawEvent>& out) {
  // With nothing queued, out is left as it is. Otherwise one frame is moved out and removed, so
  // its events arrive once.
  if (frames_.empty()) return;
  for (RawEvent& e : frames_.front()) out.push_back(std::move(e));
  frames_.pop_front();
}

std::unique_ptr<Joystick> ScriptedEventSource::open_joystick(int index) {
  // Just index 0 exists, matching joystick_count's 0 or 1. Each call makes a new device over the
  // same state.
  if (!joystick_ || index != 0) return nullptr;
  return std::make_unique<ScriptedJoystick>(joystick_);
}

}  // namespace qv::engine
