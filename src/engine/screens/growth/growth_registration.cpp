#include "engine/screens/growth/growth_registration.h"

#include "engine/screens/growth/exp_state.h"
#include "engine/screens/growth/feat_choice_state.h"
#include "engine/screens/screen_registration.h"

namespace qv {

void register_growth_states(StateRegistry& registry, GameContext& context) {
  register_screen<ExpState>(registry, "ExpState", context);
  register_screen<FeatChoiceState>(registry, "FeatChoiceState", context);
}

}  // namespace qv
