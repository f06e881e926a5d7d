#pragma once
// ManageScreen: what the management screens over the party's unit table
// share. The unit table screen makes the table ("manage_menu") and the
// moving backdrop ("prep_bg") and leaves them in the memory objects; the
// screens it opens borrow them, so the cursor survives them. Each moves a
// table by the held directions and opens a unit's info screen on INFO.
// Named "base_..." a screen behaves as a base screen.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"

namespace qv {

class GameContext;
class GameState;
class MemoryObjects;
class PanoramaBackground;
class Resources;
class UnitObject;

namespace menus {
class Table;
}

class ManageScreen : public State {
 public:
  ~ManageScreen() override;

  HookResult begin() override;

  bool is_base() const { return name().starts_with("base"); }

 protected:
  ManageScreen(std::string name, GameContext& context, MemoryObjects& objects);

  // Takes the backdrop and the unit table the unit table screen shares.
  void borrow_table();
  // Moves `table` by the held directions; true when its cursor moved.
  bool move_table(menus::Table& table);
  // Fades into the info screen of `unit`, scrolling through the party.
  void open_info(const UnitObject& unit);
  // Fades into the info screen of `unit`, scrolling through `scroll`.
  void open_info(const UnitObject& unit, const std::vector<std::shared_ptr<UnitObject>>& scroll);

  GameContext& game_context_;
  MemoryObjects& objects_;
  FluidScroll fluid_;
  std::shared_ptr<PanoramaBackground> bg_;
  std::shared_ptr<menus::Table> menu_;
};

// The living party units, deployed ones first, each group in party order.
std::vector<std::shared_ptr<UnitObject>> manage_units(GameState& game);

// The moving backdrop of the management screens, the panorama
// "rune_background"; null when the project lacks it.
std::shared_ptr<PanoramaBackground> rune_background(const Resources& resources);

}  // namespace qv
