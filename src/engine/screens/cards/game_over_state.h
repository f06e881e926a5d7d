#pragma once
// GameOverState ("game_over"): the card after a lost chapter. The words
// fade in over 50 frames, then the scrolling backdrop over 833 ms; from
// then on ("stasis") any button returns to the title.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/state.h"
#include "engine/graphics/sprites/transition_background.h"

namespace qv {

class GameContext;
class MemoryObjects;

class GameOverState : public State {
 public:
  enum class Phase { text_fade_in, bg_fade_in, stasis };

  GameOverState(std::string name, GameContext& context, MemoryObjects& objects);

  HookResult start() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  Phase phase() const { return phase_; }
  double text_transparency() const { return text_transparency_; }

 private:
  GameContext& context_;
  Phase phase_ = Phase::text_fade_in;
  double text_transparency_ = 1;
  std::optional<TransitionBackground> bg_;
  Surface text_;
  Surface fade_;
};

}  // namespace qv
