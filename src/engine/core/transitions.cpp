/*
 * Fades a black surface over the screen by changing its alpha with the time since start, then
 * queues changes on the state machine. The base class does the timing and drawing; subclasses
 * override only the opacity curve and the list of queued changes. Speed and next state arrive
 * through the shared memory, the speed read at start and the next state only once the fade is
 * over.
 */
#include "engine/core/transitions.h"

#include <algorithm>
#include <utility>

#include "engine/core/state_context.h"
#include "engine/core/state_machine.h"
#include "engine/core/state_registry.h"
#include "engine/platform/surface_ops.h"
#include "utilities/constants.h"
#include "utilities/logging.h"
#include "utilities/value.h"

namespace qv {

namespace {

const Value kTransitionSpeed("transition_speed");
const Value kNextState("next_state");

// Pushes the state that "next_state" names.
void push_next_state(StateContext& context) {
  const Value next = context.memory().get(kNextState);
  // The pops queued before this call stay queued, so without a name the stack only shrinks.
  if (!next.is_string()) {
    QV_WARNING("Transition ends with no state name in \"next_state\" ({}); nothing pushed",
               next.repr());
    return;
  }
  context.state().change(next.as_string());
}

}  // namespace

TransitionInState::TransitionInState(std::string name, StateContext& context)
    : State(std::move(name), context) {
  transparent = true;
}

HookResult TransitionInState::start() {
  // An opaque black screen, veiled by its whole-surface alpha as it fades.
  bg_ = engine::create_surface({WINWIDTH, WINHEIGHT}, false);
  start_time_ = context().get_time();
  const Value speed = context().memory().get(kTransitionSpeed);
  transition_speed_ = 1.0;
  if (speed.is_number()) {
    // Zero keeps the default of 1. A negative speed is kept and gives a negative wait, so the
    // first update already finds the fade over.
    if (speed.as_number() != 0.0) transition_speed_ = speed.as_number();
  } else if (!speed.is_none() && speed.truthy()) {
    QV_WARNING("\"transition_speed\" is not a number: {}; using the default", speed.repr());
  }
  // A speed of 2 gives 266 ms, and 0.5 gives 66.5 ms. The length is fixed here, so later changes
  // to the memory entry do not affect a running fade.
  wait_time_ = transition_speed_ * kBaseWaitTime;
  return HookResult::None;
}

HookResult TransitionInState::update() {
  if (static_cast<double>(context().get_time()) >= static_cast<double>(start_time_) + wait_time_) {
    queue_end_of_fade();
    // Repeat has the stack updated again at once, with no drawing in between, so the queued
    // changes take effect within the same frame.
    return HookResult::Repeat;
  }
  return HookResult::None;
}

int TransitionInState::opacity() const {
  // A fade of no length (or a negative one, from a negative speed) is over.
  const double elapsed = static_cast<double>(context().get_time() - start_time_);
  const double progress = wait_time_ > 0.0 ? elapsed / wait_time_ : 1.0;
  // Outside 0..1 the clamped opacity is that of the nearer end; clamping the
  // progress first also keeps the conversion to a whole number in range.
  return std::clamp(opacity_at(std::clamp(progress, 0.0, 1.0)), 0, 255);
}

Surface TransitionInState::draw(Surface surface) {
  if (!bg_) return surface;
  engine::set_alpha(bg_, opacity());
  engine::blit_center(surface, bg_, {surface.get_width() / 2, surface.get_height() / 2});
  return surface;
}

// The pop of this transition is queued ahead of any push, so the entry is cleared before a state
// pushed by the fade can run its start.
void TransitionInState::finish() { context().memory().set_item(kTransitionSpeed, Value()); }

void TransitionInState::queue_end_of_fade() { context().state().back(); }

int TransitionInState::opacity_at(double progress) const {
  // Goes from 255 down to 0: at progress 0.25, 255 * 0.25 = 63.75 is cut to 63, giving 192.
  return 255 - static_cast<int>(255.0 * progress);
}

int TransitionOutState::opacity_at(double progress) const {
  // The same curve run backwards: progress 0.25 gives 255 - 191 = 64, and progress 1 gives 255.
  return 255 - static_cast<int>(255.0 * (1.0 - progress));
}

void TransitionPopState::queue_end_of_fade() {
  // The first pop removes this transition, the second the state it covered.
  context().state().back();
  context().state().back();
}

void TransitionDoublePopState::queue_end_of_fade() {
  context().state().back();
  context().state().back();
  context().state().back();
}

void TransitionToState::queue_end_of_fade() {
  // The pop must come first: queued after the push, it would remove the new state and leave the
  // transition on the stack.
  context().state().back();
  push_next_state(context());
}

void TransitionToWithPopState::queue_end_of_fade() {
  context().state().back();
  context().state().back();
  push_next_state(context());
}

void register_transition_states(StateRegistry& registry) {
  registry.register_class<TransitionInState>("TransitionInState");
  registry.register_class<TransitionOutState>("TransitionOutState");
  registry.register_class<TransitionPopState>("TransitionPopState");
  registry.register_class<TransitionDoublePopState>("TransitionDoublePopState");
  registry.register_class<TransitionToState>("TransitionToState");
  registry.register_class<TransitionToWithPopState>("TransitionToWithPopState");
}

}  // namespace qv
