/*
 * Keeps a history of named steps in a vector whose last entry is the current one; stepping back
 * from the only entry leaves no current step.
 */
#include "engine/core/simple_state_machine.h"

#include <utility>

namespace qv {

SimpleStateMachine::SimpleStateMachine(std::string starting_state) {
  state_.push_back(std::move(starting_state));
}

void SimpleStateMachine::change(std::string state) { state_.push_back(std::move(state)); }

void SimpleStateMachine::back() {
  if (!state_.empty()) state_.pop_back();
}

std::optional<std::string> SimpleStateMachine::get_state() const {
  if (state_.empty()) return std::nullopt;
  return state_.back();
}

void SimpleStateMachine::clear() { state_.clear(); }

}  // namespace qv
