#pragma once
// BaseMarketSelectState ("base_market_select"): the table of the party's
// living units, deployed ones first, from which the player picks the unit
// that enters the market. It looks as the base's unit management table
// does (plain unit rows over the base backdrop, the item box of the unit
// under the cursor, a legend and the funds): SELECT fades to "prep_market"
// with the unit under "current_unit", INFO opens the unit's info screen,
// BACK fades back to the base menu; START and AUX do nothing. The backdrop
// is shared with the market as "prep_bg" and the table as "manage_menu";
// back from the market the cursor returns to the unit it served.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"
#include "engine/platform/surface.h"

namespace qv {

class GameContext;
class MemoryObjects;
class PanoramaBackground;
class UnitObject;

namespace menus {
class Table;
}

class BaseMarketSelectState final : public State {
 public:
  BaseMarketSelectState(std::string name, GameContext& context, MemoryObjects& objects);
  ~BaseMarketSelectState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  const std::vector<std::shared_ptr<UnitObject>>& units() const { return units_; }
  const menus::Table* menu() const { return menu_.get(); }
  const PanoramaBackground* background() const { return bg_.get(); }

  // The legend: the SELECT button beside "Market".
  static Surface create_quick_disp();

 private:
  std::shared_ptr<UnitObject> current_unit() const;

  GameContext& context_;
  MemoryObjects& objects_;
  FluidScroll fluid_;
  std::vector<std::shared_ptr<UnitObject>> units_;
  std::shared_ptr<menus::Table> menu_;
  std::shared_ptr<PanoramaBackground> bg_;
  Surface quick_disp_;
};

}  // namespace qv
