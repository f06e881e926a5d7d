/*
 * Drives the walks from its own update, so they advance only while this state is being updated.
 * begin freezes the threat boundary and hides the cursor; the frame that finds no walk left
 * unfreezes the boundary before popping.
 */
#include "engine/screens/battle/movement_state.h"

#include <utility>

#include "engine/core/state_machine.h"
#include "engine/game/controllers/threat_boundary.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/map/level_cursor.h"
#include "engine/movement/movement_system.h"
#include "engine/screens/battle/command_screen.h"

namespace qv {

MovementState::MovementState(std::string name, GameContext& context)
    : State(std::move(name), context), game_context_(context) {
  transparent = true;
}

HookResult MovementState::begin() {
  GameState& g = game_context_.game_state();
  if (g.boundary) g.boundary->set_frozen(true);
  if (LevelCursor* cursor = level_cursor(game_context_)) cursor->hide();
  return HookResult::None;
}

HookResult MovementState::update() {
  GameState& g = game_context_.game_state();
  if (g.movement) g.movement->update();
  // Tested after the update, so the frame that finishes the last walk also pops. Without a
  // movement system the state pops at once.
  if (g.movement && !g.movement->empty()) return HookResult::None;
  if (g.boundary) g.boundary->set_frozen(false);
  g.state().back();
  return HookResult::Repeat;
}

}  // namespace qv
