#pragma once
// MinimapState ("minimap"): the level at 4 pixels a tile over the map
// screen below it. The picture is built once when the state starts; it
// opens with a 200 ms turn-and-grow and closes the same way backwards on
// BACK, SELECT or START (ignored while it opens or closes). The level
// cursor keeps taking input the whole time, so the camera and the viewport
// marker move under it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/map_state.h"

namespace qv {

class GameContext;
class MiniMap;
class StateRegistry;

class MinimapState final : public MapState {
 public:
  static constexpr std::int64_t transition_time = 200;

  MinimapState(std::string name, GameContext& context);
  ~MinimapState() override;

  HookResult start() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  // Milliseconds of the opening shown, 0..200 (200 when fully open).
  std::int64_t progress() const { return progress_; }
  bool arriving() const { return arrive_flag_; }
  bool exiting() const { return exit_flag_; }

 private:
  GameContext& game_context_;
  std::unique_ptr<MiniMap> minimap_;
  bool arrive_flag_ = false;
  std::int64_t arrive_time_ = 0;
  bool exit_flag_ = false;
  std::int64_t exit_time_ = 0;
  bool popped_ = false;
  std::int64_t progress_ = transition_time;
};

void register_minimap_states(StateRegistry& registry, GameContext& context);

}  // namespace qv
