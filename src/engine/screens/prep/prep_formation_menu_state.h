#pragma once
// PrepFormationMenuState ("prep_formation_menu"): the small choice the
// formation screens open over a pair. Over a carrier on the free cursor it
// offers "Separate" (choose a tile for the partner) and "Switch" (partner
// and carrier trade places); over a deployed unit while moving another,
// with pair-up rules, "Pair Up" and "Swap".

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/map_state.h"

namespace qv {

class GameContext;
class UnitObject;

namespace menus {
class Choice;
}

class PrepFormationMenuState final : public MapState {
 public:
  PrepFormationMenuState(std::string name, GameContext& context);

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  menus::Choice* menu() const { return menu_.get(); }

 private:
  void choose(const std::string& entry);

  GameContext& context_;
  std::shared_ptr<UnitObject> unit_;
  std::shared_ptr<menus::Choice> menu_;
};

}  // namespace qv
