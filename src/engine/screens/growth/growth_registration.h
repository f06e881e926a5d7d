#pragma once
// The growth screens: experience and level-ups.

namespace qv {

class GameContext;
class StateRegistry;

void register_growth_states(StateRegistry& registry, GameContext& context);

}  // namespace qv
