#pragma once
// The credits screen joins the state registry through this one call, made
// by start-up's wiring with the hand-over of live objects the title
// screens share (the title background, a background an event chose).

#include <memory>

namespace qv {

class GameContext;
class StateRegistry;

void register_credit_states(StateRegistry& registry, GameContext& context);

}  // namespace qv
