#include "engine/core/state_machine.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "engine/core/state.h"
#include "engine/core/state_context.h"
#include "utilities/logging.h"
#include "utilities/value.h"

namespace qv {

namespace {

constexpr std::string_view kPop = "pop";
constexpr std::string_view kClear = "clear";

// The transitions that leave the screen dark when they end.
constexpr std::string_view kDarkTransitions[] = {"transition_out", "transition_to",
                                                  "transition_pop", "transition_double_pop"};

// "['a', 'b']", as the stack's debug lines show lists of names.
std::string list_text(const std::vector<std::string>& names) {
  std::string text = "[";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i) text += ", ";
    text += '\'';
    text += names[i];
    text += '\'';
  }
  text += ']';
  return text;
}

std::optional<std::vector<std::string>> text_list(const Value& value, std::string_view what) {
  if (!value.is_sequence()) return std::nullopt;
  std::vector<std::string> texts;
  for (const Value& item : value.items()) {
    if (item.is_string())
      texts.push_back(item.as_string());
    else
      QV_WARNING("Saved state stack: {} entry {} is not a name; skipped", what, item.repr());
  }
  return texts;
}

}  // namespace

// Marks the machine busy for the length of one of its operations. States
// removed meanwhile go to the graveyard; the outermost operation destroys
// them on its way out, when no hook of theirs can still be running.
class StateMachine::Operation {
 public:
  explicit Operation(StateMachine& machine) : machine_(machine) { ++machine_.operation_depth_; }
  ~Operation() {
    if (--machine_.operation_depth_ == 0) {
      // Swap first: a destructor must not find a half-cleared graveyard.
      std::vector<std::shared_ptr<State>> dead;
      dead.swap(machine_.graveyard_);
    }
  }
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

 private:
  StateMachine& machine_;
};

StateMachine::StateMachine(StateContext& context, StateRegistry registry)
    : context_(context), registry_(std::move(registry)) {}

StateMachine::~StateMachine() = default;

void StateMachine::load_states(std::span<const std::string> starting_states,
                               std::optional<std::vector<std::string>> temp_state) {
  for (const std::string& name : starting_states) {
    std::unique_ptr<State> built = registry_.build(name, context_);
    if (!built) {
      QV_WARNING("Unknown state name \"{}\"; not loaded", name);
      continue;
    }
    state_.push_back(std::move(built));
  }
  if (temp_state) temp_state_ = std::move(*temp_state);
}

void StateMachine::change(std::string_view name) {
  if (!registry_.contains(name)) {
    QV_WARNING("Unknown state name \"{}\"; push ignored", name);
    return;
  }
  temp_state_.emplace_back(name);
}

void StateMachine::back() { temp_state_.emplace_back(kPop); }

void StateMachine::clear() { temp_state_.emplace_back(kClear); }

void StateMachine::refresh() {
  Operation operation(*this);
  if (state_.size() < 2) return;
  for (std::size_t i = 0; i + 1 < state_.size(); ++i) bury(std::move(state_[i]));
  state_.erase(state_.begin(), state_.end() - 1);
}

void StateMachine::process_temp_state() {
  Operation operation(*this);
  if (temp_state_.empty()) return;
  QV_DEBUG("Temp State: {}", list_text(temp_state_));
  // By index, re-reading the size: a hook run by a pop or a clear may queue
  // further changes, and those are applied in this same pass.
  for (std::size_t i = 0; i < temp_state_.size(); ++i) {
    const std::string entry = temp_state_[i];
    if (entry == kPop)
      pop_top();
    else if (entry == kClear)
      clear_all();
    else
      push_new(entry);
    // A hook that just ran may have asked the model for a screen.
    context_.play_cues();
  }
  QV_DEBUG("State: {}", list_text(state_names()));
  temp_state_.clear();
}

void StateMachine::pop_top() {
  if (state_.empty()) return;
  std::shared_ptr<State> top = state_.back();
  exit_state(*top);
  // Remove this very state even if its hooks changed the stack above it.
  const auto it = std::find(state_.rbegin(), state_.rend(), top);
  if (it != state_.rend()) state_.erase(std::next(it).base());
  prior_state_ = top;
  bury(std::move(top));
}

void StateMachine::clear_all() {
  prior_state_ = state_.empty() ? nullptr : state_.back();
  // A copy: the stack stays whole while the states' hooks run.
  const std::vector<std::shared_ptr<State>> leaving = state_;
  for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) exit_state(**it);
  for (std::shared_ptr<State>& state : state_) bury(std::move(state));
  state_.clear();
}

void StateMachine::push_new(const std::string& name) {
  std::unique_ptr<State> built = registry_.build(name, context_);
  if (!built) {
    QV_WARNING("Unknown state name \"{}\"; push ignored", name);
    return;
  }
  prior_state_ = state_.empty() ? nullptr : state_.back();
  state_.push_back(std::move(built));
}

void StateMachine::exit_state(State& state) {
  if (state.processed) {
    state.processed = false;
    state.end();
  }
  state.finish();
}

StateMachine::UpdateResult StateMachine::update(std::string_view event, Surface surface) {
  Operation operation(*this);
  if (state_.empty()) return {std::move(surface), false};

  // Held for the whole update: the state may remove itself meanwhile.
  const std::shared_ptr<State> top = state_.back();
  const std::uint64_t restores_before = restores_;
  bool repeat = false;
  if (!top->started) {
    top->started = true;
    repeat = top->start() == HookResult::Repeat;
    prev_state_ = top->name();
  }
  if (!repeat && !top->processed) {
    top->processed = true;
    repeat = top->begin() == HookResult::Repeat;
  }
  if (!repeat) repeat = top->take_input(event) == HookResult::Repeat;
  if (!repeat) repeat = top->update() == HookResult::Repeat;

  if (!repeat) surface = draw_stack(std::move(surface));

  // A stack restored by one of the hooks keeps its saved queue for after
  // the first update of its own top; the state that restored it is gone.
  if (restores_ != restores_before) return {std::move(surface), repeat};

  // The model's cues of this update (screens it pushes) join the queue
  // behind the states' own changes.
  context_.play_cues();
  // The top ends before any queued change applies, whatever the changes are.
  if (!temp_state_.empty() && top->processed) {
    top->processed = false;
    top->end();
  }
  process_temp_state();
  return {std::move(surface), repeat};
}

Surface StateMachine::draw_stack(Surface surface) {
  if (state_.empty()) return surface;
  std::size_t first = state_.size() - 1;
  while (first > 0 && state_[first]->transparent) --first;
  // The highest state that covers the whole screen hides those below it.
  std::size_t seen_from = first;
  for (std::size_t i = state_.size() - 1; i > first; --i) {
    if (state_[i]->covers_screen(surface)) {
      seen_from = i;
      break;
    }
  }
  struct HiddenReset {
    bool& hidden;
    ~HiddenReset() { hidden = false; }
  } reset{drawing_hidden_};
  // By index, re-reading the size, and holding each state while it draws,
  // so a draw that disturbs the stack cannot pull the floor from under us.
  for (std::size_t i = first; i < state_.size(); ++i) {
    const std::shared_ptr<State> state = state_[i];
    drawing_hidden_ = i < seen_from;
    surface = state->draw(std::move(surface));
  }
  return surface;
}

void StateMachine::bury(std::shared_ptr<State> state) {
  if (state) graveyard_.push_back(std::move(state));
}

Value StateMachine::save() const {
  std::vector<Value> names;
  for (const std::shared_ptr<State>& state : state_) names.emplace_back(state->name());
  std::vector<Value> queue(temp_state_.begin(), temp_state_.end());
  return Value::tuple({Value::list(std::move(names)), Value::list(std::move(queue))});
}

bool StateMachine::restore(const Value& saved) {
  if (!saved.is_sequence() || saved.items().size() != 2) {
    QV_ERROR("Saved state stack is not a (names, queue) pair: {}", saved.repr());
    return false;
  }
  std::optional<std::vector<std::string>> names = text_list(saved.items()[0], "name");
  std::optional<std::vector<std::string>> queue = text_list(saved.items()[1], "queue");
  if (!names || !queue) {
    QV_ERROR("Saved state stack is not a (names, queue) pair: {}", saved.repr());
    return false;
  }
  Operation operation(*this);
  for (std::shared_ptr<State>& state : state_) bury(std::move(state));
  state_.clear();
  temp_state_.clear();
  prev_state_.reset();
  prior_state_.reset();
  ++restores_;
  load_states(*names, std::move(*queue));
  return true;
}

std::vector<std::shared_ptr<State>> StateMachine::take_stack() {
  Operation operation(*this);
  std::vector<std::shared_ptr<State>> taken;
  taken.swap(state_);
  // A hook of a taken state may be running: it outlives the caller's copy.
  for (const std::shared_ptr<State>& state : taken) bury(state);
  temp_state_.clear();
  prior_state_.reset();
  return taken;
}

void StateMachine::put_beneath(std::vector<std::shared_ptr<State>> states) {
  state_.insert(state_.begin(), std::make_move_iterator(states.begin()), std::make_move_iterator(states.end()));
}

std::optional<std::string> StateMachine::current() const {
  if (state_.empty()) return std::nullopt;
  return state_.back()->name();
}

State* StateMachine::current_state() const { return state_.empty() ? nullptr : state_.back().get(); }

State* StateMachine::get_prev_state() const {
  return state_.size() < 2 ? nullptr : state_[state_.size() - 2].get();
}

bool StateMachine::from_transition() const {
  if (!prev_state_) return false;
  return std::find(std::begin(kDarkTransitions), std::end(kDarkTransitions), *prev_state_) !=
         std::end(kDarkTransitions);
}

std::vector<std::string> StateMachine::state_names() const {
  std::vector<std::string> names;
  names.reserve(state_.size());
  for (const std::shared_ptr<State>& state : state_) names.push_back(state->name());
  return names;
}

}  // namespace qv
