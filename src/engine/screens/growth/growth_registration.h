#pragma once
// The growth screens: experience and level-ups, feat choice, promotion and
// class change.

namespace qv {

class GameContext;
class StateRegistry;

void register_growth_states(StateRegistry& registry, GameContext& context);

}  // namespace qv
