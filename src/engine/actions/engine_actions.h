#pragma once
// Every action class the engine has, registered from the one list of them
// (action_classes.def): the table a save's action log is restored from.

namespace qv {

class ActionRegistry;

void register_engine_actions(ActionRegistry& registry);

}  // namespace qv
