/*
 * Makes backing out of the trade pop just this screen.
 */
#include "engine/screens/battle/combat_trade_state.h"

#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"

namespace qv {

void CombatTradeState::back() { context().state().back(); }

}  // namespace qv
