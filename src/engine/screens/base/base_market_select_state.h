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

#include "engine/platform/surface.h"
#include "engine/screens/base/unit_chooser.h"

namespace qv {

class BaseMarketSelectState final : public UnitChooser {
 public:
  BaseMarketSelectState(std::string name, GameContext& context, MemoryObjects& objects);
  ~BaseMarketSelectState() override;

  HookResult start() override;
  Surface draw(Surface surface) override;

  const PanoramaBackground* background() const { return bg_.get(); }

  // The legend: the SELECT button beside "Market".
  Surface create_quick_disp() const;

 private:
  std::shared_ptr<PanoramaBackground> fallback_background() override;
  std::string legend_text() const override;
  void draw_unit_box(Surface& surface) override;
};

}  // namespace qv
