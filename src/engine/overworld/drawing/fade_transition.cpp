/*
 * Runs a timed fade: set_transition() starts a full countdown, update_transition() runs it down,
 * and translucency() turns what is left into a fraction.
 */
#include "engine/overworld/drawing/fade_transition.h"

#include <algorithm>

namespace qv {

void FadeTransition::set_transition(std::string_view new_state) {
  transition_state = std::string(new_state);
  transition_counter = transition_time;
}

void FadeTransition::update_transition(std::int64_t delta) {
  transition_counter -= delta;
  if (transition_counter < 0) {
    transition_counter = 0;
    if (transition_state == "fade_in" || transition_state == "fade_out") set_transition("normal");
  }
}

// With a transition time of 200 and 50 left, progress is 0.75: "fade_out" gives 0.75 and "fade_in"
// 0.25.
double FadeTransition::translucency() const {
  const double progress =
      std::clamp(static_cast<double>(transition_time - transition_counter) / transition_time, 0.0, 1.0);
  if (transition_state == "fade_out") return progress;
  if (transition_state == "fade_in") return 1.0 - progress;
  return 0.0;
}

}  // namespace qv
