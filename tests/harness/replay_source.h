#pragma once
// ReplaySource: feeds a recorded play (button_recording.h) into the frame
// loop as the key events of the keys the buttons are bound to: a press
// goes down on its frame and up after its held frames. On the end frame
// F12 goes down, so the frame loop saves a screenshot of that frame.
//
// The live source (SDL's in a window, a scripted one in tests) is read
// every frame: while the play runs only its window close and music-end
// events pass, so no stray key, mouse or pad input changes the play; after
// the end frame everything it gives passes and the player takes over.
// Every frame first waits for the songs being decoded (level_songs.h).
// Frames are the polls counted from 0, as the recorder counts them.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/platform/event_source.h"
#include "harness/button_recording.h"

namespace qv::test {

class ReplaySource final : public engine::EventSource {
 public:
  ReplaySource(ButtonRecording recording, std::shared_ptr<engine::EventSource> live);

  void poll(std::vector<engine::RawEvent>& out) override;
  engine::Point mouse_position() override { return live_->mouse_position(); }
  bool mouse_focus() override;
  bool key_held(std::int32_t key) override;
  int joystick_count() override;
  std::unique_ptr<engine::Joystick> open_joystick(int index) override;

  // The frames polled so far.
  std::int64_t frames() const { return next_frame_; }
  // Whether the frame last polled comes after the end frame: input is the
  // live source's from then on.
  bool handed_over() const { return next_frame_ > recording_.end_frame + 1; }
  const ButtonRecording& recording() const { return recording_; }

  // Called at the start of each poll, after the songs wait, with the
  // number of the frame about to be fed.
  std::function<void(std::int64_t frame)> on_frame;
  // How long this poll waited for songs to decode (kept out of frame timings).
  std::chrono::steady_clock::duration last_song_wait() const { return last_song_wait_; }

 private:
  std::chrono::steady_clock::duration last_song_wait_{};
  struct Held {
    std::int32_t key;
    std::int64_t release_frame;
  };

  ButtonRecording recording_;
  std::shared_ptr<engine::EventSource> live_;
  std::size_t next_press_ = 0;
  std::int64_t next_frame_ = 0;
  std::vector<Held> held_;
  std::vector<engine::RawEvent> live_events_;
};

// The key code a logical button is bound to now; throws RecordingError
// when the binding names no key.
std::int32_t bound_key(const std::string& button);

}  // namespace qv::test
