#pragma once
// Three small counters owned by the objects that use them: a three-state
// blink cycle with its own dwell times (portraits, scroll arrows), the
// attack lunge of a unit map sprite, and a pulsing six-frame arrow.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace qv {

// The cycle 0, 1, 2, 1, 0, ... with a dwell time per state. A portrait
// blink uses 0 for open eyes, 1 half closed, 2 closed.
class generic3counter {
 public:
  // third_time defaults to first_time; all three in whole milliseconds.
  explicit generic3counter(double first_time = 440, double second_time = 50,
                           std::optional<double> third_time = std::nullopt);

  // At most one step, once the current state's dwell time has passed
  // (strictly more than that since last_update); true when it stepped.
  bool update(std::int64_t current_time);
  // One step of the cycle: 0 -> 1, 2 -> 1, 1 -> 2 after 0 and 1 -> 0 after 2.
  void increment();
  void reset();

  int count = 0;
  std::int64_t last_update = 0;
  int lastcount = 1;
  std::int64_t first_time;
  std::int64_t second_time;
  std::int64_t third_time;
};

// The attack lunge: 21 horizontal offsets, one per update once started,
// stopping after the last.
class movement_counter {
 public:
  static constexpr std::array<int, 21> movement = {0, 1, 2, 3, 4, 5, 5, 5, 5, 5, 5, 5,
                                                   5, 5, 5, 5, 5, 4, 3, 2, 1};

  int value() const { return movement[static_cast<std::size_t>(count)]; }
  // One step when started (the time is not used).
  void update(std::int64_t current_time);
  // Index 0, started.
  void reset();

  int count = 0;
  bool started = false;
};

// A pulsing arrow of six frames: 0.125 a frame normally (a frame change
// every 8 updates), faster for a while after a pulse.
class arrow_counter {
 public:
  static constexpr std::array<int, 6> arrow_anim = {0, 1, 2, 3, 4, 5};

  explicit arrow_counter(double offset = 0) : arrow_counter_(offset) {}

  // Adds the last pending increment (or 0.125); 6 or more wraps to 0.
  void update();
  int get() const;
  // The next updates add 0.25 three times, 0.5 four times, then 1 eight times.
  void pulse();

  double value() const { return arrow_counter_; }

 private:
  double arrow_counter_;
  std::vector<double> increment_;
};

}  // namespace qv
