/*
 * Binds the six growth state classes to text names in the registry, all with the same game
 * context. Each name is a string beside its type, so renaming a class does not change the name it
 * is registered under.
 */
#include "engine/screens/growth/growth_registration.h"

#include "engine/screens/growth/exp_state.h"
#include "engine/screens/growth/feat_choice_state.h"
#include "engine/screens/growth/promotion_state.h"
#include "engine/screens/screen_registration.h"

namespace qv {

void register_growth_states(StateRegistry& registry, GameContext& context) {
  register_screen<ExpState>(registry, "ExpState", context);
  register_screen<FeatChoiceState>(registry, "FeatChoiceState", context);
  register_screen<PromotionChoiceState>(registry, "PromotionChoiceState", context);
  register_screen<ClassChangeChoiceState>(registry, "ClassChangeChoiceState", context);
  register_screen<PromotionState>(registry, "PromotionState", context);
  register_screen<ClassChangeState>(registry, "ClassChangeState", context);
}

}  // namespace qv
