#pragma once
// The settings screen's family: every screen of src/engine/screens/settings/
// joins the state registry through this one call, made by start-up's wiring.

namespace qv {

class GameContext;
class StateRegistry;

void register_settings_states(StateRegistry& registry, GameContext& context);

}  // namespace qv
