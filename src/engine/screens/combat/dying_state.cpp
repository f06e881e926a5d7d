/*
 * Runs the game's death sequencer on each update with the map cursor hidden, and pops the state
 * once the sequencer reports that it is done.
 */
#include "engine/screens/combat/dying_state.h"

#include <utility>

#include "engine/core/state_machine.h"
#include "engine/game/controllers/death_sequencer.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"

namespace qv {

DyingState::DyingState(std::string name, GameContext& context)
    : MapState(std::move(name), context), game_context_(context) {}

HookResult DyingState::begin() {
  if (MapCursor* cursor = game_context_.game_state().cursor) cursor->hide();
  return HookResult::None;
}

HookResult DyingState::update() {
  GameState& g = game_context_.game_state();
  // Without a sequencer there is nothing to wait for, so the state pops at its first update.
  if (g.death && !g.death->update()) return HookResult::None;
  g.state().back();
  return HookResult::Repeat;
}

}  // namespace qv
