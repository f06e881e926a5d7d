#pragma once
// A recorded play replayed through the real program start on the project
// of the working directory (ScenarioFolder::link_demo makes one), headless
// and as fast as the machine goes: the recording's settings are written
// into the settings file, the fixed-step clock runs unpaced, the program is
// not stand-alone, and the window closes on the frame after the end frame
// (whose picture the F12 of the replay saves under screenshots/).

#include <chrono>
#include <cstdint>
#include <functional>

#include "harness/button_recording.h"

namespace qv::test {

struct ReplayOutcome {
  int status = 0;           // the program start's exit status
  std::int64_t frames = 0;  // the frames polled
};

// `on_frame` is called at the start of every frame with its number.
ReplayOutcome replay_headless(const ButtonRecording& recording,
                              const std::function<void(std::int64_t frame)>& on_frame = {});
// The same, also given how long the harness waited for songs to decode
// just before this frame's start: frame timings leave that wait out.
using TimedFrameHook = std::function<void(std::int64_t frame, std::chrono::steady_clock::duration song_wait)>;
ReplayOutcome replay_headless_timed(const ButtonRecording& recording, const TimedFrameHook& on_frame);

}  // namespace qv::test
