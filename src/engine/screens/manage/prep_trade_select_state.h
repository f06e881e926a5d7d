#pragma once
// PrepTradeSelectState ("prep_trade_select"): the shared unit table again,
// now to pick the unit's trading partner. A stationary cursor stays on the
// unit; SELECT on a partner that may trade fades into "prep_trade".

#include <memory>
#include <string>
#include <string_view>

#include "engine/screens/manage/manage_screen.h"

namespace qv {

class PrepTradeSelectState final : public ManageScreen {
 public:
  PrepTradeSelectState(std::string name, GameContext& context, MemoryObjects& objects);
  ~PrepTradeSelectState() override;

  HookResult start() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;
  void finish() override;

 private:
  std::shared_ptr<UnitObject> unit_;
};

}  // namespace qv
