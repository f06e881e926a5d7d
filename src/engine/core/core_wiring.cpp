/*
 * Registers the transition states in the caller's registry, then gives the platform its settings
 * view.
 */
#include "engine/core/core_wiring.h"

#include "engine/core/settings.h"
#include "engine/core/transitions.h"
#include "engine/platform/platform_settings.h"

namespace qv {

void wire_core(StateRegistry& registry) {
  register_transition_states(registry);
  engine::set_platform_settings(settings_platform_view());
}

}  // namespace qv
