#pragma once
// UnitMenuState ("unit_menu"): the unit overview, opened from the map's
// option menu through a fade. A full-screen, paged and sortable table of
// the player's units; SELECT on a header sorts by it, SELECT on a unit in
// a level puts the map cursor on the unit (or on the unit carrying it) and
// closes the overview and the option menu at once. BACK leaves through a
// fade, leaving the map cursor on the unit under the table's cursor unless
// the party roams freely.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"

namespace qv {

class GameContext;
class GameState;
class PanoramaBackground;
class UnitMenuUI;
class UnitObject;

class UnitMenuState final : public State {
 public:
  UnitMenuState(std::string name, GameContext& context);
  ~UnitMenuState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  Surface draw(Surface surface) override;

  UnitMenuUI* ui() const { return ui_.get(); }

 private:
  // Puts the map cursor on the unit, or on its carrier; true when it did.
  bool move_map_cursor_to(const UnitObject& unit);

  GameContext& context_;
  std::unique_ptr<PanoramaBackground> bg_;
  std::unique_ptr<UnitMenuUI> ui_;
  bool in_level_ = false;
  FluidScroll fluid_;
};

// The units the overview lists: in a level the player's units on the field
// then those they carry; on the overworld the selected party's living
// units; otherwise every party's living units, party after party.
std::vector<std::shared_ptr<UnitObject>> overview_units(GameState& game);

}  // namespace qv
