/*
 * Binds seven class names to factories for the preparation screens. No screen is built here; each
 * factory holds the context by reference and passes it to the screen it makes, so the context must
 * outlive the registry's use of these entries.
 */
#include "engine/screens/prep/prep_registration.h"

#include "engine/screens/prep/prep_compact_main_state.h"
#include "engine/screens/prep/prep_compact_map_state.h"
#include "engine/screens/prep/prep_formation_menu_state.h"
#include "engine/screens/prep/prep_formation_select_state.h"
#include "engine/screens/prep/prep_formation_state.h"
#include "engine/screens/prep/prep_main_state.h"
#include "engine/screens/prep/prep_pick_units_state.h"
#include "engine/screens/screen_registration.h"

namespace qv {

void register_prep_states(StateRegistry& registry, GameContext& context) {
  // The quoted name is plain text that registry rows are matched by; renaming the C++ class does
  // not change it.
  register_screen<PrepMainState>(registry, "PrepMainState", context);
  register_screen<PrepPickUnitsState>(registry, "PrepPickUnitsState", context);
  register_screen<PrepFormationState>(registry, "PrepFormationState", context);
  register_screen<PrepFormationSelectState>(registry, "PrepFormationSelectState", context);
  register_screen<PrepFormationMenuState>(registry, "PrepFormationMenuState", context);
  register_screen<PrepCompactMainState>(registry, "PrepCompactMainState", context);
  register_screen<PrepCompactMapState>(registry, "PrepCompactMapState", context);
}

}  // namespace qv
