/*
 * Adds the Kestrane info, objective and unit menu screens to the state registry, each under a
 * string equal to its class name and with the same game context.
 */
#include "engine/screens/info/info_screen_registration.h"

#include "engine/screens/info/kestrane_info_menu_state.h"
#include "engine/screens/info/objective_menu_state.h"
#include "engine/screens/info/unit_menu_state.h"
#include "engine/screens/screen_registration.h"

namespace qv {

void register_info_states(StateRegistry& registry, GameContext& context) {
  register_screen<KestraneInfoMenuState>(registry, "KestraneInfoMenuState", context);
  register_screen<ObjectiveMenuState>(registry, "ObjectiveMenuState", context);
  register_screen<UnitMenuState>(registry, "UnitMenuState", context);
}

}  // namespace qv
