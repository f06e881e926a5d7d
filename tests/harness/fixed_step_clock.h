#pragma once
// FixedStepClock: the engine clock of a replayed play. It moves only when
// the frame loop waits for its next frame, so every frame lasts exactly the
// frame loop's 16 ms whatever the machine does in between, and a play
// replays the same way in a window as headless. Paced, the waits also take
// real time, so a window shows the play at its speed; unpaced, frames run
// as fast as the machine can draw them.

#include <chrono>
#include <cstdint>
#include <thread>

#include "engine/platform/time_source.h"

namespace qv::test {

class FixedStepClock final : public engine::TimeSource {
 public:
  enum class Pace { unpaced, real_time };
  explicit FixedStepClock(Pace pace) : pace_(pace) {}

  std::int64_t now_ms() override { return now_; }
  void sleep_ms(std::int64_t ms) override {
    if (ms <= 0) return;
    now_ += ms;
    if (pace_ == Pace::real_time) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }

 private:
  Pace pace_;
  std::int64_t now_ = 0;
};

}  // namespace qv::test
