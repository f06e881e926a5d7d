#pragma once
// The management screens join the state registry: the unit table, the
// action table, "Optimize All?", the trading partner chooser, and the
// convoy, restock, use and market screens.

namespace qv {

class GameContext;
class StateRegistry;

void register_manage_states(StateRegistry& registry, GameContext& context);

}  // namespace qv
