#pragma once
// DyingState ("dying"): runs the game's death sequencer until every dying
// unit has faded out and been removed, then pops.

#include <string>

#include "engine/core/map_state.h"

namespace qv {

class GameContext;

class DyingState final : public MapState {
 public:
  DyingState(std::string name, GameContext& context);
  HookResult begin() override;
  HookResult update() override;

 private:
  GameContext& game_context_;
};

}  // namespace qv
