#pragma once
// Stand-ins for screens of the turn cycle, until the turn flow supplies
// them:
//   - "status_upkeep" and "status_endstep" pass at once; the upkeep marks
//     the phase in the action log;
//   - "free" is the free-cursor map screen: the level cursor jumps to the
//     player's lord at its first begin and shows at every begin; each frame
//     the cursor runs fast while BACK is held, takes input and the
//     highlights follow the hovered unit; INFO on a hovered unit opens
//     its info screen through a fade; SELECT where no unit is hovered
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

class StatusUpkeepStandIn final : public MapState {
 public:
  StatusUpkeepStandIn(std::string name, GameContext& context);
  HookResult start() override;
  HookResult begin() override;
  void end() override;

 private:
  GameContext& game_context_;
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

// Registers them under the class names of their rows.
void register_level_states(StateRegistry& registry, GameContext& context);

}  // namespace qv
