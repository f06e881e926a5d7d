#pragma once
// The map's option menu ("option_menu") as a stand-in until the turn flow
// brings the real one: a choice of "Unit", "Objective" and "Options" over
// the map, at the top on the side away from the cursor. SELECT ("Select 1")
// opens the chosen screen through a fade ("transition_to"); coming back
// from it, the menu fades in again; BACK ("Select 4") closes the menu. The
// level cursor hides while it is open. It logs once that it stands in.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/map_state.h"

namespace qv {

class GameContext;

namespace menus {
class Choice;
}

class OptionMenuStandIn final : public MapState {
 public:
  OptionMenuStandIn(std::string name, GameContext& context);
  ~OptionMenuStandIn() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  const menus::Choice* menu() const { return menu_.get(); }

 private:
  GameContext& game_context_;
  std::unique_ptr<menus::Choice> menu_;
};

}  // namespace qv
