#pragma once
// The info screens' family: every screen of src/engine/screens/info/ joins
// the state registry through this one call, made by start-up's wiring.

namespace qv {

class GameContext;
class StateRegistry;

void register_info_states(StateRegistry& registry, GameContext& context);

}  // namespace qv
