#pragma once
// AbilitySubmenuChoiceState ("ability_submenu_choice"): a plain list over
// what the action menu handed under "ability_submenu_choice" (the
// abilities of one extra-ability category, or combat arts); choosing a row
// passes it back to the operation that came with the list, which pushes
// the next screen.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/map_state.h"

namespace qv {

class GameContext;
class UnitObject;
struct AbilitySubmenuChoice;

namespace menus {
class Choice;
}

class AbilitySubmenuChoiceState final : public MapState {
 public:
  AbilitySubmenuChoiceState(std::string name, GameContext& context);
  ~AbilitySubmenuChoiceState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  menus::Choice* menu() const { return menu_.get(); }

 private:
  GameContext& game_context_;
  std::shared_ptr<AbilitySubmenuChoice> choice_;
  std::shared_ptr<UnitObject> cur_unit_;
  std::unique_ptr<menus::Choice> menu_;
};

}  // namespace qv
