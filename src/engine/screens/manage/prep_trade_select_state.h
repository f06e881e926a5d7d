#pragma once
// PrepTradeSelectState ("prep_trade_select"): the unit table again, now to
// pick the unit's trading partner. A stationary cursor stays on the first
// unit; SELECT on a partner that may trade fades into "prep_trade".

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"

namespace qv {

class GameContext;
class MemoryObjects;
class PanoramaBackground;
class UnitObject;

namespace menus {
class Table;
}

class PrepTradeSelectState final : public State {
 public:
  PrepTradeSelectState(std::string name, GameContext& context, MemoryObjects& objects);
  ~PrepTradeSelectState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;
  void finish() override;

 private:
  GameContext& game_context_;
  MemoryObjects& objects_;
  FluidScroll fluid_;
  std::shared_ptr<PanoramaBackground> bg_;
  std::shared_ptr<menus::Table> menu_;
  std::shared_ptr<UnitObject> unit_;
};

}  // namespace qv
