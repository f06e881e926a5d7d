/*
 * Polls the level's camera each frame and pops once it reports rest. A missing level or camera
 * counts as rest, so the state never waits for something that is not there.
 */
#include "engine/screens/battle/move_camera_state.h"

#include <utility>

#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/map/level_view.h"

namespace qv {

MoveCameraState::MoveCameraState(std::string name, GameContext& context)
    : State(std::move(name), context), game_context_(context) {
  transparent = true;
}

HookResult MoveCameraState::update() {
  LevelView* level = game_context_.level_view();
  const Camera* camera = level ? level->camera() : nullptr;
  if (camera && !camera->at_rest()) return HookResult::None;
  context().state().back();
  return HookResult::Repeat;
}

}  // namespace qv
