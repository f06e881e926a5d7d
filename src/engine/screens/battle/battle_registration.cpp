/*
 * Fills the state registry with the screens of the battle map, each under its class name as a
 * string. The loading screen is registered with a lambda of its own because its constructor takes
 * the song source and the warm-up jobs besides the context; the rest go through the
 * register_screen and register_object_screen templates. All of them are given the same
 * GameContext.
 */
#include "engine/screens/battle/battle_registration.h"

#include <memory>
#include <utility>

#include "engine/core/memory_objects.h"
#include "engine/screens/battle/ability_submenu_choice_state.h"
#include "engine/screens/battle/ai_state.h"
#include "engine/screens/battle/alert_state.h"
#include "engine/screens/battle/canto_wait_state.h"
#include "engine/screens/battle/combat_targeting_state.h"
#include "engine/screens/battle/combat_trade_state.h"
#include "engine/screens/battle/free_roam_rationalize_state.h"
#include "engine/screens/battle/free_roam_state.h"
#include "engine/screens/battle/free_state.h"
#include "engine/screens/battle/item_child_state.h"
#include "engine/screens/battle/item_discard_state.h"
#include "engine/screens/battle/item_state.h"
#include "engine/screens/battle/item_targeting_state.h"
#include "engine/screens/battle/menu_state.h"
#include "engine/screens/battle/move_camera_state.h"
#include "engine/screens/battle/move_state.h"
#include "engine/screens/battle/movement_state.h"
#include "engine/screens/battle/option_child_state.h"
#include "engine/screens/battle/option_menu_state.h"
#include "engine/screens/battle/phase_change_state.h"
#include "engine/screens/battle/prep_trade_state.h"
#include "engine/screens/battle/status_upkeep_state.h"
#include "engine/screens/battle/subitem_child_state.h"
#include "engine/screens/battle/targeting_state.h"
#include "engine/screens/battle/trade_state.h"
#include "engine/screens/battle/turn_change_state.h"
#include "engine/screens/battle/unlock_select_state.h"
#include "engine/screens/battle/wait_state.h"
#include "engine/screens/battle/weapon_choice_state.h"
#include "engine/screens/combat/combat_state.h"
#include "engine/screens/combat/dying_state.h"
#include "engine/screens/screen_registration.h"

namespace qv {

// The context is captured by reference, so it must outlive every use of the registered makers.
// event_songs and warm_up are taken by value and moved into the first maker, which leaves both
// parameters moved-from: code added further down must not read them.
void register_battle_states(StateRegistry& registry, GameContext& context, LevelEventSongs event_songs,
                            LevelWarmUp warm_up) {
  // The maker passes its captured event_songs and warm_up on without moving them, so they are
  // still whole when it is called for another loading screen. Its StateContext argument goes
  // unused, since LoadingState takes the GameContext.
  registry.register_class("LoadingState",
                          [&context, event_songs = std::move(event_songs), warm_up = std::move(warm_up)](
                              std::string name, StateContext&) -> std::unique_ptr<State> {
                            return std::make_unique<LoadingState>(std::move(name), context, event_songs, warm_up);
                          });
  // The compiler checks the template argument but not the string, so a misspelt name only shows up
  // when the state is asked for at run time. Screens push each other by state names such as
  // "combat" or "turn_change", which are different from these class names.
  register_screen<TurnChangeState>(registry, "TurnChangeState", context);
  register_screen<InitiativeUpkeep>(registry, "InitiativeUpkeep", context);
  register_screen<PhaseChangeState>(registry, "PhaseChangeState", context);
  register_screen<StatusUpkeepState>(registry, "StatusUpkeepState", context);
  register_screen<FreeState>(registry, "FreeState", context);
  // This screen and OptionChildState are the two that use register_object_screen. Keep the helper
  // that goes with the class when a line is copied or moved.
  register_object_screen<OptionMenuState>(registry, "OptionMenuState", context);
  register_object_screen<OptionChildState>(registry, "OptionChildState", context);
  register_screen<MoveCameraState>(registry, "MoveCameraState", context);
  register_screen<AlertState>(registry, "AlertState", context);
  register_screen<CombatState>(registry, "CombatState", context);
  register_screen<DyingState>(registry, "DyingState", context);
  register_screen<AIState>(registry, "AIState", context);
  // A player unit's command.
  register_screen<MoveState>(registry, "MoveState", context);
  register_screen<MovementState>(registry, "MovementState", context);
  register_screen<WaitState>(registry, "WaitState", context);
  register_screen<CantoWaitState>(registry, "CantoWaitState", context);
  register_screen<MenuState>(registry, "MenuState", context);
  register_screen<ItemState>(registry, "ItemState", context);
  register_screen<SubItemChildState>(registry, "SubItemChildState", context);
  register_screen<ItemChildState>(registry, "ItemChildState", context);
  register_screen<ItemDiscardState>(registry, "ItemDiscardState", context);
  register_screen<UnlockSelectState>(registry, "UnlockSelectState", context);
  register_screen<TargetingState>(registry, "TargetingState", context);
  register_screen<TradeState>(registry, "TradeState", context);
  register_screen<CombatTradeState>(registry, "CombatTradeState", context);
  register_screen<PrepTradeState>(registry, "PrepTradeState", context);
  register_screen<WeaponChoiceState>(registry, "WeaponChoiceState", context);
  // SpellChoiceState and AbilityMultiItemChoiceState have no include named after them; their
  // declarations arrive through another of the headers above. An include that seems to serve a
  // single screen may therefore serve several.
  register_screen<SpellChoiceState>(registry, "SpellChoiceState", context);
  register_screen<AbilityMultiItemChoiceState>(registry, "AbilityMultiItemChoiceState", context);
  register_screen<AbilitySubmenuChoiceState>(registry, "AbilitySubmenuChoiceState", context);
  register_screen<CombatTargetingState>(registry, "CombatTargetingState", context);
  register_screen<ItemTargetingState>(registry, "ItemTargetingState", context);
  register_screen<FreeRoamState>(registry, "FreeRoamState", context);
  register_screen<FreeRoamRationalizeState>(registry, "FreeRoamRationalizeState", context);
}

}  // namespace qv
