#pragma once
// PhaseChangeState ("phase_change"): opens every phase. Each time it
// becomes the top it takes the phase's automatic save (the player's and the
// "enemy" team's), starts the phase banner, hides the cursor, locks the
// turnwheel outside the player's phase, resets the living units' turn
// flags and, at the level's first player phase, the fatigue of benched
// units. It pops when the banner has shown (at once while roaming, when no
// banner shows and the music is left alone).

#include <string>

#include "engine/core/map_state.h"
#include "engine/hud/phase_banner.h"

namespace qv {

class GameContext;
class GameState;

class PhaseChangeState final : public MapState {
 public:
  PhaseChangeState(std::string name, GameContext& context);
  HookResult begin() override;
  HookResult update() override;
  Surface draw(Surface surface) override;
  void end() override;
  void finish() override;

 private:
  bool roaming() const;
  void pop_once();

  GameContext& game_context_;
  hud::PhaseBanner banner_;
  bool popped_ = false;
};

}  // namespace qv
