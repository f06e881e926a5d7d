/*
 * Adds the settings menu screen to the state registry under "SettingsMenuState", handing on the
 * game context.
 */
#include "engine/screens/menus/menu_screen_registration.h"

#include "engine/screens/menus/settings_menu_state.h"
#include "engine/screens/screen_registration.h"

namespace qv {

void register_menu_states(StateRegistry& registry, GameContext& context) {
  register_screen<SettingsMenuState>(registry, "SettingsMenuState", context);
}

}  // namespace qv
