#pragma once
// OverworldMovementState ("overworld_movement"): entities walk the
// overworld. After the camera has come to rest and a 250 ms delay, it moves
// the overworld's walkers each frame, keeps the cursor and camera on the
// one followed, and pops itself when nothing moves. BACK asks the selected
// party to stop at the next revealed node.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/state.h"

namespace qv {

class GameContext;

class OverworldMovementState final : public State {
 public:
  static constexpr std::int64_t MOVEMENT_DELAY = 250;

  OverworldMovementState(std::string name, GameContext& context);

  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;

 private:
  GameContext& game_context_;
  std::int64_t delay_ = MOVEMENT_DELAY;
  bool stop_requested_ = false;
};

}  // namespace qv
