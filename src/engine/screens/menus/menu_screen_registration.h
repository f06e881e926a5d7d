#pragma once
// The menu screens' family: every screen of src/engine/screens/menus/ joins
// the state registry through this one call, made by start-up's wiring.

namespace qv {

class GameContext;
class StateRegistry;

void register_menu_states(StateRegistry& registry, GameContext& context);

}  // namespace qv
