#include "engine/screens/base/base_registration.h"

#include "engine/screens/base/base_main_state.h"
#include "engine/screens/screen_registration.h"

namespace qv {

void register_base_states(StateRegistry& registry, GameContext& context) {
  register_object_screen<BaseMainState>(registry, "BaseMainState", context);
}

}  // namespace qv
