#pragma once
// The base screens join the state registry through this one call, made by
// start-up's wiring with the hand-over of live objects they share (the
// base backdrop, the menu a submenu opens beside) and the maker of the
// support room's replays.

#include "engine/screens/base/support_replays.h"

namespace qv {

class GameContext;
class StateRegistry;

void register_base_states(StateRegistry& registry, GameContext& context, SupportReplays replays = {});

}  // namespace qv
