#pragma once
// StepStack: a bare stack of a screen's inner steps, an enum of its own
// (SimpleStateMachine keeps steps by name). Unlike the game's
// StateMachine, changes apply at once.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv {

template <typename Step>
class StepStack {
 public:
  explicit StepStack(Step starting_step) { steps_.push_back(std::move(starting_step)); }

  void change(Step step) { steps_.push_back(std::move(step)); }
  // Pops the top; does nothing when the stack is empty.
  void back() {
    if (!steps_.empty()) steps_.pop_back();
  }
  // The top, or nothing when the stack is empty.
  std::optional<Step> get_state() const {
    if (steps_.empty()) return std::nullopt;
    return steps_.back();
  }
  void clear() { steps_.clear(); }

 private:
  std::vector<Step> steps_;
};

using SimpleStateMachine = StepStack<std::string>;

}  // namespace qv
