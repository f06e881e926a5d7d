#pragma once
// The full-screen cards' family: the chapter title, the victory card and
// the game-over card join the state registry through this one call, made
// by start-up's wiring.

namespace qv {

class GameContext;
class StateRegistry;

void register_card_states(StateRegistry& registry, GameContext& context);

}  // namespace qv
