#pragma once
// CombatState ("combat"): runs the first prepared combat of the game's
// combat queue a frame at a time. START toggles fast playback, BACK stops
// an arena fight after the current exchange. The running combat is also
// kept in the memory objects under "current_combat" for the combat's own
// screens and the map sprites. The controller's clean-up pops this state
// and pushes what follows; once it reports done the frame goes on at once.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/map_state.h"
#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"

namespace qv {

class CombatController;
class GameContext;

class CombatState final : public MapState {
 public:
  // "bg_black" at 75 % transparency (alpha 64), the veil around an
  // animated fight.
  static constexpr double kVeilTransparency = 0.75;

  CombatState(std::string name, GameContext& context);

  HookResult start() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  bool skipping() const { return skip_; }

 private:
  void draw_veiled_map(Surface& surface);
  void draw_state_below(Surface& surface);

  GameContext& game_context_;
  bool skip_ = false;
  std::shared_ptr<CombatController> combat_;
  bool is_animation_combat_ = false;
  // The veil, made at the first animated frame, and its copy with the
  // viewbox cleared (the box last cleared, to restore next frame).
  Surface veil_;
  Surface veil_frame_;
  std::optional<engine::Rect> cleared_;
};

}  // namespace qv
