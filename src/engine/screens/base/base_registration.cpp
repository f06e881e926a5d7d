/*
 * Makes the base screens available to the state registry by tying a class-name string to a way of
 * building each screen. Those that need no more than the context and the memory objects go through
 * register_object_screen(), while BaseSupportsState also takes the support replays and gets a
 * factory of its own.
 */
#include "engine/screens/base/base_registration.h"

#include "engine/screens/base/base_achievement_state.h"
#include "engine/screens/base/base_bexp_allocate_state.h"
#include "engine/screens/base/base_bexp_select_state.h"
#include "engine/screens/base/base_codex_child_state.h"
#include "engine/screens/base/base_convos_child_state.h"
#include "engine/screens/base/base_library_state.h"
#include "engine/screens/base/base_main_state.h"
#include "engine/screens/base/base_market_select_state.h"
#include "engine/screens/base/base_records_state.h"
#include "engine/screens/base/base_sound_room_state.h"
#include "engine/screens/base/base_supports_state.h"
#include "engine/screens/screen_registration.h"

namespace qv {

void register_base_states(StateRegistry& registry, GameContext& context, SupportReplays replays) {
  register_object_screen<BaseMainState>(registry, "BaseMainState", context);
  register_object_screen<BaseBEXPSelectState>(registry, "BaseBEXPSelectState", context);
  register_object_screen<BaseBEXPAllocateState>(registry, "BaseBEXPAllocateState", context);
  register_object_screen<BaseRecordsState>(registry, "BaseRecordsState", context);
  register_object_screen<BaseAchievementState>(registry, "BaseAchievementState", context);
  register_object_screen<BaseSoundRoomState>(registry, "BaseSoundRoomState", context);
  register_object_screen<BaseMarketSelectState>(registry, "BaseMarketSelectState", context);
  register_object_screen<BaseConvosChildState>(registry, "BaseConvosChildState", context);
  register_object_screen<BaseCodexChildState>(registry, "BaseCodexChildState", context);
  register_object_screen<BaseLibraryState>(registry, "BaseLibraryState", context);
  register_object_screen<BaseGuideState>(registry, "BaseGuideState", context);
  // The context is captured by reference, so it must outlive the registry's use of this factory.
  // The replays move into the closure and are then passed on without a move, so the factory can be
  // called more than once. The memory objects are fetched at each call, not at registration, and
  // the StateContext argument is not used.
  registry.register_class("BaseSupportsState",
                          [&context, replays = std::move(replays)](std::string name, StateContext&) -> std::unique_ptr<State> {
                            return std::make_unique<BaseSupportsState>(std::move(name), context,
                                                                       context.memory_objects(), replays);
                          });
}

}  // namespace qv
