#pragma once
// The screens that ask the player for input during an event.

namespace qv {

class GameContext;
class StateRegistry;

void register_input_states(StateRegistry& registry, GameContext& context);

}  // namespace qv
