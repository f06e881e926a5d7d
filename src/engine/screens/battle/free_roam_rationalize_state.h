#pragma once
// FreeRoamRationalizeState ("free_roam_rationalize"): glides every unit
// left between tiles by free roam back onto a tile (its own, or the
// nearest open one when shared), then pops, so that whatever was pushed
// beneath it (an event, a menu, the end of roaming) finds units on tiles.

#include <string>

#include "engine/core/map_state.h"

namespace qv {

class GameContext;

class FreeRoamRationalizeState final : public MapState {
 public:
  FreeRoamRationalizeState(std::string name, GameContext& context);

  HookResult begin() override;
  HookResult update() override;

 private:
  GameContext& game_context_;
};

}  // namespace qv
