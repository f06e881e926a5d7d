#pragma once
// StateMachine: the game's stack of named states and its queue of changes.
//
// Screens push, pop and clear the stack only through the queue (`change`,
// `back`, `clear`); the queue is applied after the top state's frame, so of
// several states pushed in one frame the last one pushed runs first. Each
// update runs the top state's `start` (once), `begin` (each time it becomes
// the top), `take_input` and `update`, then draws from the lowest state that
// the transparent states above it let through, up to the top. States
// beneath one whose drawing covers the whole screen draw while
// `drawing_hidden` says so.
//
// A state removed from the stack may still be running one of its hooks (a
// state that pops itself, or a title screen that cuts the stack below it):
// removed states are kept alive until the outermost operation of the stack
// returns, and only then destroyed.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/state_registry.h"
#include "engine/platform/surface.h"

namespace qv {


class State;
class StateContext;
class Value;

class StateMachine {
 public:
  // What `update` gives back: the surface the frame continues with, and
  // whether a state asked for the stack to be updated again at once.
  struct UpdateResult {
    Surface surface;
    bool repeat = false;
  };

  explicit StateMachine(StateContext& context, StateRegistry registry = StateRegistry());
  ~StateMachine();
  StateMachine(const StateMachine&) = delete;
  StateMachine& operator=(const StateMachine&) = delete;

  // Builds a new state for each name, bottom first, and puts it on top of
  // the stack (which is not emptied first); a queue, when given, becomes
  // the pending queue. A name not in the table is logged and skipped.
  void load_states(std::span<const std::string> starting_states = {},
                   std::optional<std::vector<std::string>> temp_state = std::nullopt);

  // Queues the push of a new state of that name. A name that is not in the
  // table is logged and ignored.
  void change(std::string_view name);
  // Queues "pop".
  void back();
  // Queues "clear".
  void clear();
  // Keeps only the top state, at once; the others run no hook.
  void refresh();

  // Applies the queue in order: "pop" ends and finishes the top state and
  // removes it; "clear" does that for every state from the top down; a name
  // pushes a new state of that name. The covered or removed top becomes the
  // prior state.
  void process_temp_state();

  // One update of the stack with the frame's logical button (empty for
  // none). Only an update that no hook answered "repeat" to draws.
  UpdateResult update(std::string_view event, Surface surface);

  // If the state has begun: clears `processed` and runs its `end`; then runs
  // its `finish`.
  void exit_state(State& state);

  // The saved form: a tuple of (list of the stacked names, bottom first;
  // list of the pending queue).
  Value save() const;
  // Replaces the stack by a saved one: the current states are dropped
  // without hooks and every saved state is built anew, unstarted; the saved
  // queue applies after the first update of the restored top, also when a
  // hook of the current update restores. A saved form of the wrong shape is
  // logged and refused (false), leaving the stack as it was.
  bool restore(const Value& saved);

  // Takes every stacked state off, bottom first, without running a hook,
  // and drops the queue: the stack is left empty. A taken state that is
  // running a hook lives until the stack's outermost operation returns,
  // whatever the caller does with it.
  std::vector<std::shared_ptr<State>> take_stack();
  // Puts states (bottom first) back beneath the current stack, as they
  // were when taken: no hook runs.
  void put_beneath(std::vector<std::shared_ptr<State>> states);

  // The top state's name, or nothing when the stack is empty.
  std::optional<std::string> current() const;
  // The top state, or null.
  State* current_state() const;
  // The state just below the top, or null when the stack holds fewer than two.
  State* get_prev_state() const;
  // The state that was the top just before the most recently applied change
  // (the state popped by the last pop, or the state that a push covered).
  State* get_prior_state() const { return prior_state_.get(); }
  // True when the state that last ran its `start` is a transition that
  // ends in darkness ("transition_out", "transition_to", "transition_pop",
  // "transition_double_pop").
  bool from_transition() const;

  // True while a state draws that a state above it covers entirely this
  // frame: what it paints will not be seen, so it may skip the painting
  // but must still move on what its drawing moves on each frame.
  bool drawing_hidden() const { return drawing_hidden_; }

  // The stacked names, bottom first.
  std::vector<std::string> state_names() const;
  // The stacked states, bottom first.
  const std::vector<std::shared_ptr<State>>& state() const { return state_; }
  // The pending changes, in request order: names, "pop" or "clear".
  const std::vector<std::string>& temp_state() const { return temp_state_; }
  // The name of the state that most recently ran its `start`.
  const std::optional<std::string>& prev_state() const { return prev_state_; }

  // The table of names and the registered classes.
  StateRegistry& all_states() { return registry_; }
  const StateRegistry& all_states() const { return registry_; }

 private:
  class Operation;

  void pop_top();
  void clear_all();
  void push_new(const std::string& name);
  Surface draw_stack(Surface surface);
  void bury(std::shared_ptr<State> state);

  StateContext& context_;
  StateRegistry registry_;
  std::vector<std::shared_ptr<State>> state_;
  std::vector<std::string> temp_state_;
  std::optional<std::string> prev_state_;
  std::shared_ptr<State> prior_state_;
  // Removed states, kept alive until the outermost operation returns.
  std::vector<std::shared_ptr<State>> graveyard_;
  int operation_depth_ = 0;
  // Counts restores, so an update can tell that a hook replaced the stack.
  std::uint64_t restores_ = 0;
  bool drawing_hidden_ = false;
};

}  // namespace qv
