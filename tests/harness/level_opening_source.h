#pragma once
// LevelOpeningSource: the frame events of a test play that starts on a
// level. Until the stack is the free cursor alone it holds the scripted
// frames back and reads the level's opening event on, a SELECT press every
// few frames while an "event" is on top; from then on it hands the
// scripted frames on. Each frame first waits (real time) for the songs
// being decoded, so every song starts on the same frame in every run.
// Subclasses watch each frame's stack in `watch`.

#include <SDL_keycode.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/platform/events.h"
#include "engine/platform/raw_event.h"
#include "engine/platform/scripted_event_source.h"
#include "harness/level_songs.h"

namespace qv::test {

class LevelOpeningSource : public engine::EventSource {
 public:
  explicit LevelOpeningSource(std::shared_ptr<engine::ScriptedEventSource> frames) : frames_(std::move(frames)) {}

  void poll(std::vector<engine::RawEvent>& out) override {
    const std::vector<std::string> names = game().state().state_names();
    watch(names);
    wait_for_songs();
    if (!level_opened) {
      level_opened = names == std::vector<std::string>{"free"};
      if (!level_opened) {
        if (pressed_) {
          out.push_back(engine::RawEvent::key_up(SDLK_x));
          pressed_ = false;
        } else if (!names.empty() && names.back() == "event" && ++event_frames % 8 == 0) {
          out.push_back(engine::RawEvent::key_down(SDLK_x));
          pressed_ = true;
        }
        return;
      }
    }
    frames_->poll(out);
  }
  engine::Point mouse_position() override { return frames_->mouse_position(); }
  bool mouse_focus() override { return frames_->mouse_focus(); }
  bool key_held(std::int32_t key) override { return frames_->key_held(key); }
  int joystick_count() override { return 0; }
  std::unique_ptr<engine::Joystick> open_joystick(int) override { return nullptr; }

  bool level_opened = false;
  int event_frames = 0;

 protected:
  virtual void watch(const std::vector<std::string>& /*names*/) {}

 private:
  std::shared_ptr<engine::ScriptedEventSource> frames_;
  bool pressed_ = false;
};

}  // namespace qv::test
