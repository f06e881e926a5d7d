#pragma once
// PrepPickUnitsState ("prep_pick_units"): the table of the party's units
// from which the player chooses who deploys. Deploying puts a unit on the
// next open formation tile (or, with pair-up rules and every tile taken,
// makes it the partner of a deployed unit); withdrawing takes it off.
// Units the level placed, Required units, blacklisted and worn-out units
// and the slot count limit the choice. Leaving stores the party order,
// deployed units first, for every later party list.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"
#include "engine/screens/prep/deployment.h"

namespace qv {

class GameContext;
class PanoramaBackground;

namespace menus {
class Table;
}

class PrepPickUnitsState final : public State {
 public:
  // What the pick card counts.
  struct SlotCounts {
    int occupied = 0;
    int slots = 0;
  };

  PrepPickUnitsState(std::string name, GameContext& context);
  ~PrepPickUnitsState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  // The party's order becomes the listed units, deployed ones first.
  void order_party();
  SlotCounts slot_counts() const;

  const UnitList& units() const { return units_; }
  menus::Table* menu() const { return menu_.get(); }

 private:
  std::shared_ptr<UnitObject> current_unit() const;
  void select(const std::shared_ptr<UnitObject>& unit);
  void deploy(const std::shared_ptr<UnitObject>& unit);
  bool blocked(const UnitObject& unit) const;
  void draw_pick_units_card(Surface& surf);
  void draw_fatigue_card(Surface& surf, const UnitObject& unit) const;

  GameContext& context_;
  FluidScroll fluid_;
  UnitList units_;
  std::unique_ptr<menus::Table> menu_;
  std::shared_ptr<PanoramaBackground> bg_;
  Surface pick_card_;
  Surface fatigue_card_;
  std::vector<std::string> card_pieces_;
};

}  // namespace qv
