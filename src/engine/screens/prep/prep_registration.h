#pragma once
// The preparation screens' family: every screen of src/engine/screens/prep/
// joins the state registry through this one call, made by start-up's
// wiring.

namespace qv {

class GameContext;
class StateRegistry;

void register_prep_states(StateRegistry& registry, GameContext& context);

}  // namespace qv
