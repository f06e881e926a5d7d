#pragma once
// The screen transitions: six small transparent states that fade the
// picture to or from black over the screen below and then change the stack.
// A screen that wants to leave with a fade pushes one of them instead of
// changing the stack itself.
//
// Memory entries they use:
// - "transition_speed": a multiplier of the 133 ms fade, read when a
//   transition starts (nothing or 0 means 1); set back to nothing when any
//   transition finishes, so a speed applies to the next transition only.
// - "next_state": the state that "transition_to" and
//   "transition_to_with_pop" push at the end of the fade.

#include <cstdint>
#include <string>

#include "engine/core/state.h"

namespace qv {

class StateRegistry;

// Fades from black to clear, then pops itself.
class TransitionInState : public State {
 public:
  // The fade's length at the default speed, in milliseconds.
  static constexpr double kBaseWaitTime = 133.0;

  TransitionInState(std::string name, StateContext& context);

  HookResult start() override;
  HookResult update() override;
  Surface draw(Surface surface) override;
  void finish() override;

  // The opacity 0..255 of the black veil at the current frame time.
  int opacity() const;

  std::int64_t start_time() const { return start_time_; }
  double transition_speed() const { return transition_speed_; }
  // The fade's length in milliseconds: the speed times 133.
  double wait_time() const { return wait_time_; }

 protected:
  // Queues the changes that end the fade.
  virtual void queue_end_of_fade();
  // The veil's opacity at a progress of the fade (0 at its start, 1 at its
  // end), before clamping to 0..255.
  virtual int opacity_at(double progress) const;

 private:
  Surface bg_;  // the black veil; none until the transition starts
  std::int64_t start_time_ = 0;
  double transition_speed_ = 1.0;
  double wait_time_ = kBaseWaitTime;
};

// Fades from clear to black, then pops itself.
class TransitionOutState : public TransitionInState {
 public:
  using TransitionInState::TransitionInState;

 protected:
  int opacity_at(double progress) const override;
};

// Fades to black, then pops itself and the state below.
class TransitionPopState : public TransitionOutState {
 public:
  using TransitionOutState::TransitionOutState;

 protected:
  void queue_end_of_fade() override;
};

// Fades to black, then pops itself and the two states below.
class TransitionDoublePopState : public TransitionPopState {
 public:
  using TransitionPopState::TransitionPopState;

 protected:
  void queue_end_of_fade() override;
};

// Fades to black, pops itself, then pushes the state named by "next_state".
class TransitionToState : public TransitionOutState {
 public:
  using TransitionOutState::TransitionOutState;

 protected:
  void queue_end_of_fade() override;
};

// Fades to black, pops itself and the state below, then pushes the state
// named by "next_state".
class TransitionToWithPopState : public TransitionOutState {
 public:
  using TransitionOutState::TransitionOutState;

 protected:
  void queue_end_of_fade() override;
};

// Registers the six transition classes.
void register_transition_states(StateRegistry& registry);

}  // namespace qv
