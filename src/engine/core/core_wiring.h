#pragma once
// Wires the engine core: the transition states and the platform's view of
// the settings. Start-up calls it once, before the layers above.

namespace qv {

class StateRegistry;

void wire_core(StateRegistry& registry);

}  // namespace qv
