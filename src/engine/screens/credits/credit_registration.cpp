/*
 * Binds the name "CreditState" in the state registry to the credits screen, handing over the game
 * context.
 */
#include "engine/screens/credits/credit_registration.h"

#include "engine/screens/screen_registration.h"
#include "engine/screens/credits/credit_state.h"

namespace qv {

void register_credit_states(StateRegistry& registry, GameContext& context) {
  register_object_screen<CreditState>(registry, "CreditState", context);
}

}  // namespace qv
