#pragma once
// PrepManageState ("prep_manage", "base_manage"): the table of the party's
// living units, deployed ones first, with the item box of the unit under
// the cursor and a legend. SELECT opens the unit's action table, START
// offers to optimize everyone, INFO opens the unit's info screen. It makes
// the backdrop every management and item screen draws ("prep_bg") and
// shares its table with them ("manage_menu"), so the cursor survives them.
// Named "base_manage" it behaves as a base screen: plain unit rows and the
// base's backdrop.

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

class PrepManageState : public State {
 public:
  PrepManageState(std::string name, GameContext& context, MemoryObjects& objects);
  ~PrepManageState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  bool is_base() const { return name().starts_with("base"); }
  const std::vector<std::shared_ptr<UnitObject>>& units() const { return units_; }
  menus::Table* menu() const { return menu_.get(); }

 protected:
  // The legend: the buttons of SELECT and START with what they do.
  virtual Surface create_quick_disp() const;

  GameContext& game_context_;
  MemoryObjects& objects_;
  FluidScroll fluid_;
  std::vector<std::shared_ptr<UnitObject>> units_;
  std::shared_ptr<menus::Table> menu_;
  Surface quick_disp_;
  std::shared_ptr<PanoramaBackground> bg_;
};

// The living party units, deployed ones first, each group in party order.
std::vector<std::shared_ptr<UnitObject>> manage_units(class GameState& game);
// Moves the shared unit table by the held directions; true when it moved.
bool move_unit_table(menus::Table& table, FluidScroll& fluid);

}  // namespace qv
