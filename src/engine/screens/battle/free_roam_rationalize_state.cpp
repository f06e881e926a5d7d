/*
 * Turns each unit's free-roam offset into a glide handed to the shared movement system, then runs
 * that system until it is empty and pops itself. Units without a roam position are left alone.
 */
#include "engine/screens/battle/free_roam_rationalize_state.h"

#include <memory>
#include <utility>

#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/movement/movement_system.h"
#include "engine/objects/unit_object.h"
#include "engine/roam/rationalize_movement_component.h"

namespace qv {

FreeRoamRationalizeState::FreeRoamRationalizeState(std::string name, GameContext& context)
    : MapState(std::move(name), context), game_context_(context) {}

HookResult FreeRoamRationalizeState::begin() {
  GameState& g = game_context_.game_state();
  if (!g.movement) return HookResult::None;
  for (const auto& unit : g.get_all_units())
    if (unit->sprite().get_roam_position()) {
      // Started before it is added, so the movement system receives a component already under way.
      auto glide = std::make_shared<RationalizeMovementComponent>(unit);
      glide->start();
      g.movement->add(std::move(glide));
    }
  return HookResult::None;
}

HookResult FreeRoamRationalizeState::update() {
  GameState& g = game_context_.game_state();
  if (g.movement) g.movement->update();
  // Waits for every movement in the system, not only the glides added here; with no movement
  // system it pops at once.
  if (g.movement && !g.movement->empty()) return HookResult::None;
  g.state().back();
  return HookResult::Repeat;
}

}  // namespace qv
