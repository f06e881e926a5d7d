#pragma once
// ScriptedPlayer: a player made of steps, read as the frame loop's event
// source. Each frame it asks the first step what to do: wait, press a
// logical button (key down now, up after the held frames), or stand done
// so the next step is asked in the same frame. A step that cannot finish
// within its frame budget fails the play: the message names the step and
// the state stack, and the player closes the window.
//
// Steps read the game between frames, while the frame loop waits in the
// poll, so what they see is the picture just drawn.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/event_source.h"

namespace qv::road {

struct Act {
  enum class Kind { wait, done, press, press_done };
  Kind kind = Kind::wait;
  std::string button;
  int held = 1;

  static Act wait() { return {}; }
  static Act done() { return {Kind::done, {}, 1}; }
  // Presses and is asked again after the release.
  static Act press(std::string button, int held = 1) { return {Kind::press, std::move(button), held}; }
  // Presses and is done.
  static Act press_done(std::string button, int held = 1) { return {Kind::press_done, std::move(button), held}; }
};

struct Step {
  std::string name;
  // Called each frame, with the frames spent on the step so far.
  std::function<Act(std::int64_t frames)> act;
  std::int64_t budget = 3000;
};

class ScriptedPlayer final : public engine::EventSource {
 public:
  // Appends steps to the plan.
  void then(Step step) { plan_.push_back(std::move(step)); }
  // Puts steps before the rest of the plan, right after the step being
  // asked (a step that opens into smaller ones).
  void first(std::vector<Step> steps);

  void poll(std::vector<engine::RawEvent>& out) override;
  engine::Point mouse_position() override { return {}; }
  bool mouse_focus() override { return false; }
  bool key_held(std::int32_t key) override { return held_key_ && *held_key_ == key; }
  int joystick_count() override { return 0; }
  std::unique_ptr<engine::Joystick> open_joystick(int) override { return nullptr; }

  bool finished() const { return plan_.empty() && !current_ && !held_key_; }
  const std::optional<std::string>& failure() const { return failure_; }
  // The steps done so far, with the frame each ended on.
  const std::vector<std::pair<std::string, std::int64_t>>& log() const { return log_; }
  std::int64_t frames() const { return frame_; }

 private:
  void fail(const std::string& why);

  std::deque<Step> plan_;
  // The step being asked, out of the plan, so that the steps it puts first
  // come right after it.
  std::optional<Step> current_;
  std::int64_t frame_ = 0;
  std::int64_t step_frames_ = 0;
  std::optional<std::int32_t> held_key_;
  std::int64_t release_frame_ = 0;
  std::optional<std::string> failure_;
  bool quit_sent_ = false;
  std::vector<std::pair<std::string, std::int64_t>> log_;
};

}  // namespace qv::road
