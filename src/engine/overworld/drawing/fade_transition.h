#pragma once
// The one-second fade that nodes and roads share when they are revealed
// (or hidden): the state, the milliseconds left, and the translucency the
// picture takes while it runs.

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

class FadeTransition {
 public:
  static constexpr int transition_time = 1000;

  // "normal", "fade_in" or "fade_out"; the counter starts anew.
  void set_transition(std::string_view new_state);
  // Runs the counter down by the frame's duration; a finished fade returns
  // to "normal".
  void update_transition(std::int64_t delta);
  bool draw_anyway() const { return transition_state != "normal"; }
  // How transparent the picture is now: 0 opaque, 1 invisible. A fade-out
  // grows from 0 to 1 over the transition, a fade-in shrinks from 1 to 0.
  double translucency() const;

  std::string transition_state = "normal";
  std::int64_t transition_counter = 0;
};

}  // namespace qv
