#pragma once
// The overworld screens join the state registry in place of their
// placeholders. `events` answers for the game's running events.

#include "engine/overworld/screens/overworld_event_hooks.h"

namespace qv {

class GameContext;
class StateRegistry;

void register_overworld_states(StateRegistry& registry, GameContext& context, OverworldEventHooks events);

}  // namespace qv
