#include "engine/screens/base/base_registration.h"

#include "engine/screens/base/base_bexp_allocate_state.h"
#include "engine/screens/base/base_bexp_select_state.h"
#include "engine/screens/base/base_main_state.h"
#include "engine/screens/screen_registration.h"

namespace qv {

void register_base_states(StateRegistry& registry, GameContext& context) {
  register_object_screen<BaseMainState>(registry, "BaseMainState", context);
  register_object_screen<BaseBexpSelectState>(registry, "BaseBEXPSelectState", context);
  register_object_screen<BaseBexpAllocateState>(registry, "BaseBEXPAllocateState", context);
}

}  // namespace qv
