#pragma once
// Stand-ins for the two screens a level starts on, until the turn flow
// supplies them:
//   - "start_level_asset_loading" hands over to "free" on its first update;
//   - "free" is the free-cursor map screen: the level cursor jumps to the
//     player's lord at its first begin and shows at every begin; each frame
//     the cursor runs fast while BACK is held, takes input and the
//     highlights follow the hovered unit; SELECT where no unit is hovered
//     plays "Select 2" and opens the option menu; START opens the minimap
//     unless the project plays in initiative order, the `minimap` constant
//     is off or the game variable "_minimap" is false.
// Each logs once that it stands in.

#include <string>
#include <string_view>

#include "engine/core/map_state.h"
#include "engine/core/state.h"

namespace qv {

class GameContext;
class StateRegistry;

class LevelLoadingStandIn final : public State {
 public:
  LevelLoadingStandIn(std::string name, GameContext& context);
  HookResult start() override;
  HookResult update() override;

 private:
  bool handed_over_ = false;
};

class FreeStandIn final : public MapState {
 public:
  FreeStandIn(std::string name, GameContext& context);
  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;

 private:
  GameContext& game_context_;
  bool begun_ = false;
};

// Registers both under the class names of their rows.
void register_level_states(StateRegistry& registry, GameContext& context);

}  // namespace qv
