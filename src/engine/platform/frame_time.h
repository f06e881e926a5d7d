#pragma once
// The engine clock: whole milliseconds read once at the start of every
// frame, so every reader in one frame sees the same time, and the frame
// pacing clock.

#include <cstdint>
#include <memory>

#include "engine/platform/time_source.h"

namespace qv::engine {

// Replaces the time source (nothing restores SDL's) and sets the three
// frame times back to 0. Tests install a ManualTimeSource.
void set_time_source(std::shared_ptr<TimeSource> source);
TimeSource& time_source();

// last_time <- current_time; current_time <- milliseconds since start;
// delta_t <- the difference. Called once at the start of every frame.
void update_time();
// The time of the current frame, used by every animation and timer.
std::int64_t get_time();
std::int64_t get_last_time();
// The milliseconds between the last two frame starts.
std::int64_t get_delta();
// The live milliseconds since start, read now.
std::int64_t get_true_time();

// Frame pacing: tick() waits until at least FRAMERATE (16) milliseconds
// have passed since the previous tick (or since the clock was made) and
// returns the whole milliseconds since then.
class Clock {
 public:
  Clock();
  std::int64_t tick();

 private:
  std::int64_t last_;
};

}  // namespace qv::engine
