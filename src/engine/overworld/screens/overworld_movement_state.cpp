/*
 * Plays out the walks held by the scene's movement manager while this state is on top. Each update
 * passes through gates in order: a scene must be shown, the camera must rest and the delay must
 * run out; only then do walkers advance, stop requests go through and the view follows.
 */
#include "engine/overworld/screens/overworld_movement_state.h"

#include <exception>
#include <utility>

#include "engine/core/logger.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/map/camera.h"
#include "engine/overworld/overworld_cursor.h"
#include "engine/overworld/overworld_manager.h"
#include "engine/overworld/overworld_movement_manager.h"
#include "engine/overworld/overworld_scene.h"
#include "engine/platform/frame_time.h"
#include "engine/overworld/screens/overworld_set_up.h"

namespace qv {

OverworldMovementState::OverworldMovementState(std::string name, GameContext& context)
    : State(std::move(name), context), game_context_(context) {
  transparent = true;
}

HookResult OverworldMovementState::begin() {
  delay_ = MOVEMENT_DELAY;
  stop_requested_ = false;
  if (OverworldScene* scene = shown_overworld(game_context_)) scene->cursor().hide();
  return HookResult::None;
}

HookResult OverworldMovementState::take_input(std::string_view event) {
  if (event == "BACK") stop_requested_ = true;
  return HookResult::None;
}

HookResult OverworldMovementState::update() {
  OverworldScene* scene = shown_overworld(game_context_);
  if (!scene) {
    context().state().back();
    return HookResult::Repeat;
  }
  Camera& camera = scene->camera();
  if (!camera.at_rest()) return HookResult::None;
  // Counts down until the value is below zero: at 16 ms a frame, 250 reaches -6 after 16 frames
  // and the 17th moves the walkers.
  if (delay_ >= 0) {
    delay_ -= engine::get_delta();
    return HookResult::None;
  }
  OverworldMovementManager& movement = scene->movement();
  movement.update();
  // BACK pressed during the pan or the delay is kept until here. The request follows this frame's
  // advance, so it bears on later updates, and it is cleared even when an exception is caught.
  if (stop_requested_) {
    try {
      if (const std::optional<NID> party = scene->manager().selected_entity_nid())
        movement.interrupt_movement(*party);
    } catch (const std::exception&) {
      QV_WARNING("Exception raised in OverworldMovement cancel_movement handling.");
    }
    stop_requested_ = false;
  }
  scene->keep_on_followed(movement);
  if (movement.size() == 0) {
    context().state().back();
    return HookResult::Repeat;
  }
  return HookResult::None;
}

}  // namespace qv
