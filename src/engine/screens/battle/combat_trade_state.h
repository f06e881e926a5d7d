#pragma once
// CombatTradeState ("combat_trade"): the trade screen an event opens; BACK
// returns straight to the event.

#include <string>

#include "engine/screens/battle/trade_state.h"

namespace qv {

class CombatTradeState final : public TradeState {
 public:
  using TradeState::TradeState;

 protected:
  void back() override;
};

}  // namespace qv
