#pragma once
// BaseBEXPSelectState ("base_bexp_select"): the table of the party's
// living units (deployed ones first) from which the player picks the one
// to spend bonus experience on. A unit at its class's maximum level is
// greyed unless it promotes by itself. SELECT fades to
// "base_bexp_allocate" with the unit under "current_unit"; INFO opens the
// unit's info screen; BACK fades back. The song under the game variable
// "_bexp_menu_music" fades in whenever the chooser is on top.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

class BaseBexpSelectState final : public State {
 public:
  BaseBexpSelectState(std::string name, GameContext& context, MemoryObjects& objects);
  ~BaseBexpSelectState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  const menus::Table* menu() const { return menu_.get(); }
  const std::vector<std::shared_ptr<UnitObject>>& units() const { return units_; }

 private:
  std::shared_ptr<UnitObject> current_unit() const;
  // The button legend: "Manage" beside the SELECT button image.
  Surface create_quick_disp() const;

  GameContext& context_;
  MemoryObjects& objects_;
  FluidScroll fluid_;
  std::vector<std::shared_ptr<UnitObject>> units_;
  std::shared_ptr<menus::Table> menu_;
  std::shared_ptr<PanoramaBackground> bg_;
  Surface quick_disp_;
};

}  // namespace qv
