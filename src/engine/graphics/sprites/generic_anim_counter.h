#pragma once
// GenericAnimCounter: a value that cycles through a list as the engine
// clock runs, one entry per frame of `frame_duration` milliseconds.
//
// A looping counter counts frames from clock time 0 on a fixed grid, so
// its value depends on the clock alone: every counter of one shape shows
// the same value at the same moment, whenever it was made. A holding
// counter counts from its last reset and stops on its last entry.

#include <cstdint>
#include <functional>
#include <vector>

namespace qv {

using CounterClock = std::function<std::int64_t()>;

class GenericAnimCounter {
 public:
  explicit GenericAnimCounter(std::vector<int> values, bool loop = true, int frame_duration = 16,
                              CounterClock get_time = {});

  // Values 0 repeated frames[0] times, then 1 repeated frames[1] times...
  static GenericAnimCounter from_frames(const std::vector<int>& frames, bool loop = true, int frame_duration = 16,
                                        CounterClock get_time = {});
  // As from_frames, then (with more than two entries) the inner entries
  // again from the second-last down to the second: the cycle runs
  // 0, 1, ..., n-1, n-2, ..., 1.
  static GenericAnimCounter from_frames_back_and_forth(const std::vector<int>& frames, bool loop = true,
                                                       int frame_duration = 16, CounterClock get_time = {});

  // Advances to the clock, then gives the current value (0 for a counter
  // without values). Without a clock the counter never advances.
  int get();
  int count() { return get(); }
  // Back to the first entry: from clock time 0 when looping (so the phase
  // is kept) or without a clock, from now when holding.
  void reset();

  const std::vector<int>& values() const { return values_; }

 private:
  void sync();

  int count_ = 0;
  std::vector<int> values_;
  bool loop_ = true;
  std::int64_t frame_duration_ = 16;
  std::int64_t last_update_ = 0;
  CounterClock get_time_;
};

}  // namespace qv
