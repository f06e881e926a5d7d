#pragma once
// VictoryState ("victory"): the card over the battle map when a level is
// won. The "victory" banner unfolds and a panel of the level's turn count
// and MVP rises from the bottom over 20 frames while the music plays at a
// quarter of its volume; then SELECT, START or BACK closes it.
//
// Reads in the memory "victory_screen_sound" (played once and cleared;
// "StageClear" without one).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/state.h"
#include "engine/graphics/sprites/sprite_background.h"

namespace qv {

class GameContext;
class MemoryObjects;

class VictoryState : public State {
 public:
  enum class Phase { init, allow_input, leave };
  static constexpr int kArrivalFrames = 20;

  VictoryState(std::string name, GameContext& context, MemoryObjects& objects);

  HookResult start() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  // The 96x40 panel: "Turns" and "MVP" with the level's turn count and
  // the records' MVP for the level ("--" for a unit the database lacks).
  Surface create_stat_surf() const;

  Phase phase() const { return phase_; }
  int num_frame() const { return num_frame_; }

 private:
  // The banner as each arrival frame shows it, scaled and faded once at
  // the start; index 0 (nothing yet) is empty.
  void make_arrival_frames();

  GameContext& context_;
  Phase phase_ = Phase::init;
  int num_frame_ = 0;
  std::optional<SpriteBackground> bg_;
  Surface stat_surf_;
  Surface victory_;
  std::vector<Surface> arrival_;
};

}  // namespace qv
