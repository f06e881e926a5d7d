#pragma once
// The title screens' family: every screen of src/engine/screens/title/
// joins the state registry through this one call, made by start-up's
// wiring, with the hand-over of live objects they share.

#include <memory>

namespace qv {

class GameContext;
class StateRegistry;

void register_title_states(StateRegistry& registry, GameContext& context);

}  // namespace qv
