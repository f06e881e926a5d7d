/*
 * Turns a clock reading into an index into a list of values, and gives the value there. The
 * factories expand per-entry frame counts into that list, so playback is a plain index step. get()
 * calls sync() first: looping counters compute the index from the clock, holding ones add the
 * frames passed since the last update.
 */
#include "engine/graphics/sprites/generic_anim_counter.h"

#include <algorithm>
#include <utility>

namespace qv {

namespace {

// Rounds toward minus infinity where C++ division cuts toward zero: -1 / 16 gives -1, so negative
// clock times still fall on the right grid frame.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Frames {2, 0, 3} give 0, 0, 2, 2, 2; a negative count is held to 0.
std::vector<int> values_from_frames(const std::vector<int>& frames) {
  std::vector<int> values;
  for (std::size_t i = 0; i < frames.size(); ++i) values.insert(values.end(), std::max(frames[i], 0), static_cast<int>(i));
  return values;
}

}  // namespace

GenericAnimCounter::GenericAnimCounter(std::vector<int> values, bool loop, int frame_duration, CounterClock get_time)
    : values_(std::move(values)),
      loop_(loop),
      frame_duration_(std::max(frame_duration, 1)),
      get_time_(std::move(get_time)) {}

GenericAnimCounter GenericAnimCounter::from_frames(const std::vector<int>& frames, bool loop, int frame_duration,
                                                   CounterClock get_time) {
  return GenericAnimCounter(values_from_frames(frames), loop, frame_duration, std::move(get_time));
}

GenericAnimCounter GenericAnimCounter::from_frames_back_and_forth(const std::vector<int>& frames, bool loop,
                                                                  int frame_duration, CounterClock get_time) {
  std::vector<int> values = values_from_frames(frames);
  // The size check also keeps size() - 2 from wrapping below zero.
  if (frames.size() > 2)
    for (std::size_t i = frames.size() - 2; i >= 1; --i)
      values.insert(values.end(), std::max(frames[i], 0), static_cast<int>(i));
  return GenericAnimCounter(std::move(values), loop, frame_duration, std::move(get_time));
}

void GenericAnimCounter::sync() {
  if (!get_time_ || values_.empty()) return;
  const std::int64_t now = get_time_();
  const auto size = static_cast<std::int64_t>(values_.size());
  if (loop_) {
    // Read straight off the clock's frame grid rather than stepped from the
    // last read, so a clock set back (a new test clock, a restarted time
    // source) gives the same value as a fresh counter.
    const std::int64_t frame = floor_div(now, frame_duration_);
    // The second modulo lifts a negative remainder: frame -1 of 4 gives 3.
    count_ = static_cast<int>(((frame % size) + size) % size);
    last_update_ = frame * frame_duration_;
    return;
  }
  const std::int64_t dt = now - last_update_;
  // A clock set back gives a negative dt, so a holding counter stays put.
  if (dt < frame_duration_) return;
  const std::int64_t frames = dt / frame_duration_;
  // Stored on the grid: reset at 10 and read at 30 with duration 16, it advances once and stores
  // 16, so the next step comes at 32.
  last_update_ = floor_div(now, frame_duration_) * frame_duration_;
  if (count_ < size - 1) {
    count_ = static_cast<int>(std::min<std::int64_t>(count_ + frames, size - 1));
  }
}

int GenericAnimCounter::get() {
  sync();
  return values_.empty() ? 0 : values_[static_cast<std::size_t>(count_)];
}

void GenericAnimCounter::reset() {
  count_ = 0;
  last_update_ = (loop_ || !get_time_) ? 0 : get_time_();
}

}  // namespace qv
