#pragma once
// MovementState ("movement"): drawn over the state below it, it advances
// the walking units each frame and pops once none is moving. Enemy ranges
// are not redrawn while it runs.

#include <string>

#include "engine/core/state.h"

namespace qv {

class GameContext;

class MovementState final : public State {
 public:
  MovementState(std::string name, GameContext& context);

  HookResult begin() override;
  HookResult update() override;

 private:
  GameContext& game_context_;
};

}  // namespace qv
