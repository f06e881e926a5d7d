#pragma once
// MoveCameraState ("move_camera"): waits, drawn over the state below it,
// until the level's camera has come to rest, then pops.

#include <string>

#include "engine/core/state.h"

namespace qv {

class GameContext;

class MoveCameraState final : public State {
 public:
  MoveCameraState(std::string name, GameContext& context);
  HookResult update() override;

 private:
  GameContext& game_context_;
};

}  // namespace qv
