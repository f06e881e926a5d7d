/*
 * Hands the game's state registry and the event hooks to the function that registers the overworld
 * screens.
 */
#include "engine/overworld/overworld_wiring.h"

#include <utility>

#include "engine/game/game_state.h"
#include "engine/overworld/screens/overworld_registration.h"

namespace qv {

void wire_overworld(GameState& game, OverworldEventHooks events) {
  register_overworld_states(game.state_registry(), game, std::move(events));
}

}  // namespace qv
