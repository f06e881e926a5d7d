#include "engine/screens/base/base_registration.h"

#include "engine/screens/base/base_achievement_state.h"
#include "engine/screens/base/base_bexp_allocate_state.h"
#include "engine/screens/base/base_bexp_select_state.h"
#include "engine/screens/base/base_main_state.h"
#include "engine/screens/base/base_records_state.h"
#include "engine/screens/base/base_sound_room_state.h"
#include "engine/screens/screen_registration.h"

namespace qv {

void register_base_states(StateRegistry& registry, GameContext& context) {
  register_object_screen<BaseMainState>(registry, "BaseMainState", context);
  register_object_screen<BaseBexpSelectState>(registry, "BaseBEXPSelectState", context);
  register_object_screen<BaseBexpAllocateState>(registry, "BaseBEXPAllocateState", context);
  register_object_screen<BaseRecordsState>(registry, "BaseRecordsState", context);
  register_object_screen<BaseAchievementState>(registry, "BaseAchievementState", context);
  register_object_screen<BaseSoundRoomState>(registry, "BaseSoundRoomState", context);
}

}  // namespace qv
