#pragma once
// PrepTradeState ("prep_trade"): the trade screen between two units chosen
// on the preparation screens, over the moving backdrop the management
// screens hand it ("prep_bg"), faded in and out. Swaps leave no has-traded
// mark.

#include <string>

#include "engine/platform/surface.h"
#include "engine/screens/battle/trade_state.h"

namespace qv {

class PanoramaBackground;

class PrepTradeState final : public TradeState {
 public:
  using TradeState::TradeState;

  HookResult start() override;
  HookResult update() override;
  Surface draw(Surface surface) override;

 protected:
  void has_traded() override {}
  void back() override;

 private:
  std::shared_ptr<PanoramaBackground> bg_;
};

}  // namespace qv
