#pragma once
// WaitState ("wait"): makes every unit that has acted but is not finished
// wait, in the game's unit order, then pops. The events the waits start
// run after it.

#include <string>

#include "engine/core/state.h"

namespace qv {

class GameContext;

class WaitState final : public State {
 public:
  WaitState(std::string name, GameContext& context);

  HookResult update() override;

 private:
  GameContext& game_context_;
};

}  // namespace qv
