/*
 * Makes the player choice, text entry and text confirmation screens available to the state
 * registry under their string names, handing the same game context to each.
 */
#include "engine/screens/input/input_registration.h"

#include "engine/screens/input/player_choice_state.h"
#include "engine/screens/input/text_entry_state.h"
#include "engine/screens/screen_registration.h"

namespace qv {

void register_input_states(StateRegistry& registry, GameContext& context) {
  register_screen<PlayerChoiceState>(registry, "PlayerChoiceState", context);
  register_screen<TextEntryState>(registry, "TextEntryState", context);
  register_screen<TextConfirmState>(registry, "TextConfirmState", context);
}

}  // namespace qv
