#pragma once
// The management screens join the state registry: the unit table, the
// action table, "Optimize All?" and the trading partner chooser.

namespace qv {

class GameContext;
class StateRegistry;

void register_manage_states(StateRegistry& registry, GameContext& context);

}  // namespace qv
