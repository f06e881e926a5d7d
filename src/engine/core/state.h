#pragma once
// State: the base of every screen. The state stack (StateMachine) drives its
// seven hooks; a screen overrides the ones it needs.
//
// Order of the hooks over a state's life: `start` once, the first frame it
// is the top; then, for each stay on top, `begin`, one or more frames of
// `take_input`, `update` and `draw`, and `end`; `draw` also runs while a
// transparent state above it is the top; `finish` once when it is removed
// by a pop or a clear.

#include <string>
#include <string_view>

#include "engine/platform/surface.h"

namespace qv {

class StateContext;

// What `start`, `begin`, `take_input` and `update` answer. `Repeat` ends
// this update of the stack without drawing and makes the frame loop update
// the stack again at once with no input.
enum class HookResult { None, Repeat };

class State {
 public:
  State(std::string name, StateContext& context);
  virtual ~State();
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  virtual HookResult start();
  virtual HookResult begin();
  // `event` is the frame's logical button ("SELECT", "UP", ...), or empty
  // for none (and on a repeated update).
  virtual HookResult take_input(std::string_view event);
  virtual HookResult update();
  // Draws onto `surface` and gives the surface the next state draws on.
  virtual Surface draw(Surface surface);
  // Whether this frame's `draw` will paint every pixel of `surface` with
  // opaque colour, whatever lies beneath. The states below it then still
  // draw (their drawing may move animations on) but are told that nothing
  // they paint will show (StateMachine::drawing_hidden). Asked once a frame,
  // after the update, before anything draws.
  virtual bool covers_screen(const Surface& surface) const;
  virtual void end();
  virtual void finish();

  // The name the state was pushed under: a class that serves several names
  // tells them apart by it. It is also the state's text form.
  const std::string& name() const { return name_; }

  // Two states are equal when their names are equal.
  friend bool operator==(const State& a, const State& b) { return a.name_ == b.name_; }

  // When true, the state below is drawn first.
  bool transparent = false;
  // Descriptive only; the stack does not read them.
  bool in_level = true;
  bool show_map = true;
  // Set by the stack once `start` has run.
  bool started = false;
  // True between the state's `begin` and its `end`.
  bool processed = false;

 protected:
  StateContext& context() const { return context_; }

 private:
  std::string name_;
  StateContext& context_;
};

}  // namespace qv
