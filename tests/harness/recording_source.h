#pragma once
// RecordingSource: hands on every event of another source and notes, frame
// by frame, the keys bound to logical buttons that go down and come up, as
// the presses of a recorded play (button_recording.h). Frames are the
// polls counted from 0, as the replayer counts them; every frame first
// waits for the songs being decoded, as the replayer does.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/event_source.h"
#include "harness/button_recording.h"

namespace qv::test {

class RecordingSource final : public engine::EventSource {
 public:
  explicit RecordingSource(std::shared_ptr<engine::EventSource> inner);

  void poll(std::vector<engine::RawEvent>& out) override;
  engine::Point mouse_position() override { return inner_->mouse_position(); }
  bool mouse_focus() override { return inner_->mouse_focus(); }
  bool key_held(std::int32_t key) override { return inner_->key_held(key); }
  int joystick_count() override { return inner_->joystick_count(); }
  std::unique_ptr<engine::Joystick> open_joystick(int index) override { return inner_->open_joystick(index); }

  // The frames polled so far.
  std::int64_t frames() const { return next_frame_; }
  // The presses so far, with `settings` and the end on the last polled
  // frame; a button still down counts as released on that frame.
  ButtonRecording recording(std::vector<std::pair<std::string, std::string>> settings) const;

 private:
  std::shared_ptr<engine::EventSource> inner_;
  std::int64_t next_frame_ = 0;
  std::vector<ButtonPress> presses_;
  // The index in presses_ of each button that is down.
  std::map<std::string, std::size_t> down_;
};

}  // namespace qv::test
