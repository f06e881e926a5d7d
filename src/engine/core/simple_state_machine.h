#pragma once
// SimpleStateMachine: a bare stack of step names for a screen's inner
// sequence of steps. Unlike the game's StateMachine, changes apply at once.

#include <optional>
#include <string>
#include <vector>

namespace qv {

class SimpleStateMachine {
 public:
  explicit SimpleStateMachine(std::string starting_state);

  void change(std::string state);
  // Pops the top; does nothing when the stack is empty.
  void back();
  // The top, or nothing when the stack is empty.
  std::optional<std::string> get_state() const;
  void clear();

 private:
  std::vector<std::string> state_;
};

}  // namespace qv
