#pragma once
// Wires the overworld: its screens register, asking the running events
// through the hooks the event scripting above it hands in.

#include "engine/overworld/screens/overworld_event_hooks.h"

namespace qv {

class GameState;

void wire_overworld(GameState& game, OverworldEventHooks events);

}  // namespace qv
