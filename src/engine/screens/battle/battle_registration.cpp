#include "engine/screens/battle/battle_registration.h"

#include <memory>
#include <utility>

#include "engine/core/memory_objects.h"
#include "engine/screens/battle/ai_state.h"
#include "engine/screens/battle/alert_state.h"
#include "engine/screens/battle/free_state.h"
#include "engine/screens/battle/move_camera_state.h"
#include "engine/screens/battle/option_child_state.h"
#include "engine/screens/battle/option_menu_state.h"
#include "engine/screens/battle/phase_change_state.h"
#include "engine/screens/battle/status_upkeep_state.h"
#include "engine/screens/battle/turn_change_state.h"
#include "engine/screens/combat/combat_state.h"
#include "engine/screens/combat/dying_state.h"
#include "engine/screens/screen_registration.h"

namespace qv {

void register_battle_states(StateRegistry& registry, GameContext& context, LevelEventSongs event_songs) {
  registry.register_class("LoadingState", [&context, event_songs = std::move(event_songs)](
                                              std::string name, StateContext&) -> std::unique_ptr<State> {
    return std::make_unique<LoadingState>(std::move(name), context, event_songs);
  });
  register_screen<TurnChangeState>(registry, "TurnChangeState", context);
  register_screen<InitiativeUpkeep>(registry, "InitiativeUpkeep", context);
  register_screen<PhaseChangeState>(registry, "PhaseChangeState", context);
  register_screen<StatusUpkeepState>(registry, "StatusUpkeepState", context);
  register_screen<FreeState>(registry, "FreeState", context);
  register_object_screen<OptionMenuState>(registry, "OptionMenuState", context);
  register_object_screen<OptionChildState>(registry, "OptionChildState", context);
  register_screen<MoveCameraState>(registry, "MoveCameraState", context);
  register_screen<AlertState>(registry, "AlertState", context);
  register_screen<CombatState>(registry, "CombatState", context);
  register_screen<DyingState>(registry, "DyingState", context);
  register_screen<AIState>(registry, "AIState", context);
}

}  // namespace qv
