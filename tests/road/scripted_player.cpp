/*
 * Runs a queue of scripted steps as the frame loop's input and turns each step's answer into key
 * events. A poll first settles a held key, then asks the steps in turn until one waits or presses,
 * so several finished steps can pass in one frame. A failure empties the queue, and the quit event
 * goes out once, after a failure or when nothing is left to do.
 */
#include "road/scripted_player.h"

#include <fmt/format.h>

#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/platform/raw_event.h"
#include "harness/replay_source.h"

namespace qv::road {

namespace {

std::string stack_text() {
  std::string text;
  for (const std::string& name : game().state().state_names()) text += (text.empty() ? "" : " ") + name;
  return "[" + text + "]";
}

}  // namespace

void ScriptedPlayer::first(std::vector<Step> steps) {
  // Pushed in reverse, since each push lands ahead of the last: A, B, C go in as C, B, A and come
  // out as A, B, C.
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) plan_.push_front(std::move(*it));
}

void ScriptedPlayer::fail(const std::string& why) {
  if (!failure_) failure_ = fmt::format("frame {}: {}; the stack is {}", frame_, why, stack_text());
  plan_.clear();
  current_.reset();
}

void ScriptedPlayer::poll(std::vector<engine::RawEvent>& out) {
  const std::int64_t frame = frame_++;
  if (held_key_) {
    // With held 1, a key pressed on frame 10 is released on frame 11, and the next step is asked
    // on frame 12.
    if (frame < release_frame_) return;
    out.push_back(engine::RawEvent::key_up(*held_key_));
    held_key_.reset();
    // One frame with the key up before anything else is pressed.
    return;
  }
  while (current_ || !plan_.empty()) {
    if (!current_) {
      current_ = std::move(plan_.front());
      plan_.pop_front();
      step_frames_ = 0;
    }
    Step& step = *current_;
    if (step_frames_ > step.budget) {
      fail(fmt::format("the step \"{}\" did not finish within {} frames", step.name, step.budget));
      break;
    }
    Act act;
    try {
      act = step.act(step_frames_);
    } catch (const std::exception& error) {
      fail(fmt::format("the step \"{}\" failed: {}", step.name, error.what()));
      break;
    }
    ++step_frames_;
    if (act.kind == Act::Kind::wait) return;
    if (act.kind == Act::Kind::press || act.kind == Act::Kind::press_done) {
      const std::int32_t key = test::bound_key(act.button);
      out.push_back(engine::RawEvent::key_down(key));
      held_key_ = key;
      release_frame_ = frame + act.held;
      if (act.kind == Act::Kind::press) return;
    }
    log_.emplace_back(step.name, frame);
    current_.reset();
    if (held_key_) return;
  }
  if (!quit_sent_ && (failure_ || finished())) {
    out.push_back(engine::RawEvent::quit());
    quit_sent_ = true;
  }
}

}  // namespace qv::road
