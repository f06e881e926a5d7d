/*
 * Steps small animation counters: two hold a state index and one a fractional frame position. Each
 * moves only when its owner calls update, and only the blink cycle looks at the time passed in.
 */
#include "engine/graphics/sprites/small_counters.h"

#include <algorithm>

namespace qv {

generic3counter::generic3counter(double first_time, double second_time, std::optional<double> third)
    : first_time(static_cast<std::int64_t>(first_time)),
      second_time(static_cast<std::int64_t>(second_time)),
      third_time(static_cast<std::int64_t>(third.value_or(first_time))) {}

bool generic3counter::update(std::int64_t current_time) {
  const std::int64_t dwell = count == 1 ? second_time : count == 0 ? first_time : third_time;
  if (current_time - last_update <= dwell) return false;
  increment();
  last_update = current_time;
  return true;
}

void generic3counter::increment() {
  // The previous state tells the two visits to 1 apart: 0, 1 leads on to 2, while 2, 1 leads back
  // to 0.
  const int before = count;
  if (count == 0 || count == 2)
    count = 1;
  else
    count = lastcount == 0 ? 2 : 0;
  lastcount = before;
}

void generic3counter::reset() {
  count = 0;
  last_update = 0;
  lastcount = 1;
}

void movement_counter::update(std::int64_t /*current_time*/) {
  if (!started) return;
  ++count;
  // The 21st update after a reset returns to index 0, so value() stays inside the table and rests
  // at offset 0.
  if (count >= static_cast<int>(movement.size())) {
    count = 0;
    started = false;
  }
}

void movement_counter::reset() {
  count = 0;
  started = true;
}

void arrow_counter::update() {
  if (!increment_.empty()) {
    arrow_counter_ += increment_.back();
    increment_.pop_back();
  } else {
    arrow_counter_ += 0.125;
  }
  // The excess is dropped: 5.5 + 1 gives 0, not 0.5.
  if (arrow_counter_ >= 6) arrow_counter_ = 0;
}

// The clamp covers a starting offset outside 0..5, which the constructor accepts unchecked.
int arrow_counter::get() const { return arrow_anim[static_cast<std::size_t>(std::clamp(static_cast<int>(arrow_counter_), 0, 5))]; }

void arrow_counter::pulse() {
  // Taken from the back: 0.25 three times first, 1 eight times last.
  increment_.assign(8, 1.0);
  increment_.insert(increment_.end(), 4, 0.5);
  increment_.insert(increment_.end(), 3, 0.25);
}

}  // namespace qv
