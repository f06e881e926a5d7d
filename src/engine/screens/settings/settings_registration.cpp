/*
 * Registers the settings screen's class under its name, with a factory that passes it the game
 * context.
 */
#include "engine/screens/settings/settings_registration.h"

#include "engine/screens/settings/settings_menu_state.h"
#include "engine/screens/screen_registration.h"

namespace qv {

void register_settings_states(StateRegistry& registry, GameContext& context) {
  register_screen<SettingsMenuState>(registry, "SettingsMenuState", context);
}

}  // namespace qv
