#pragma once
// Every action class the engine has, registered family by family: the
// table a save's action log is restored from.

namespace qv {

class ActionRegistry;

void register_engine_actions(ActionRegistry& registry);

}  // namespace qv
