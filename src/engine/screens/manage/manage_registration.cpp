/*
 * Binds each management screen class to the string the state registry knows it by, passing the
 * shared game context along. The strings repeat the class names and have to match the names used
 * by the project's state rows.
 */
#include "engine/screens/manage/manage_registration.h"

#include "engine/screens/manage/optimize_all_choice_state.h"
#include "engine/screens/manage/prep_items_state.h"
#include "engine/screens/manage/prep_manage_select_state.h"
#include "engine/screens/manage/prep_manage_state.h"
#include "engine/screens/manage/prep_market_state.h"
#include "engine/screens/manage/prep_restock_state.h"
#include "engine/screens/manage/prep_trade_select_state.h"
#include "engine/screens/manage/prep_use_state.h"
#include "engine/screens/screen_registration.h"

namespace qv {

void register_manage_states(StateRegistry& registry, GameContext& context) {
  register_object_screen<PrepManageState>(registry, "PrepManageState", context);
  register_object_screen<PrepManageSelectState>(registry, "PrepManageSelectState", context);
  // This constructor takes just a name and the context. PrepItemsState, for one, also takes the
  // memory objects, which is why it goes through the other helper.
  register_screen<OptimizeAllChoiceState>(registry, "OptimizeAllChoiceState", context);
  register_object_screen<PrepTradeSelectState>(registry, "PrepTradeSelectState", context);
  register_object_screen<PrepRestockState>(registry, "PrepRestockState", context);
  register_object_screen<PrepUseState>(registry, "PrepUseState", context);
  register_object_screen<PrepMarketState>(registry, "PrepMarketState", context);
  register_object_screen<PrepItemsState>(registry, "PrepItemsState", context);
}

}  // namespace qv
