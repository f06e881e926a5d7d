#pragma once
// TurnwheelState ("turnwheel"): the player, or an event, rewinds the
// current level's action log by unit turns and phases while the map
// changes under a tinted overlay, then confirms (the undone actions are
// dropped, a use is spent, pending events are cleared and "on_turnwheel"
// fires) or backs out (everything is replayed).
//
// Opened from the option menu it closes by popping itself and the menu;
// opened by an event it closes onto a stack of just "free" in the player's
// phase. An event may force it: then only a confirmation at an unlocked
// position leaves it, unless the log offers no such position at all.
//
// The log does not record while the screen is the top; the music plays at
// half volume.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/combat/battle_animation.h"
#include "engine/core/map_state.h"
#include "engine/graphics/sprites/sprite_background.h"
#include "engine/graphics/widgets/mouse_indicator.h"
#include "engine/map/particle_system.h"
#include "engine/screens/turnwheel/turnwheel_display.h"

namespace qv {

class ActionLog;
class GameContext;
class StateRegistry;

// How one flower of the confirmation burst sets off from the centre.
struct FlowerLaunch {
  double angle = 0;
  double speed = 0;
};
// Six rings of 16 flowers (speeds 0.5, 1, 2, 2.5, 3.5, 4), flower n at
// angle n pi/8; the slowest ring turned by a further pi/16.
std::array<FlowerLaunch, 96> warp_flower_launches();

class TurnwheelState final : public MapState, public AnimationOwner {
 public:
  enum class Direction { FORWARD, BACKWARD };

  TurnwheelState(std::string name, GameContext& context);

  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;
  void end() override;

  // One step each (two on a change of direction), with its sound; the
  // display shows the lines of the last step that had any.
  void move_forward();
  void move_back();
  // Steps when the mouse is at a screen edge (left or top: back; right or
  // bottom: forward); answers whether it stepped.
  bool check_mouse_position();
  // Replays everything and closes in 24 frames.
  void back_out();
  // The confirmation flash and flower burst.
  void turnwheel_effect();
  void initiate_warp_flowers();

  // The flash's requests: the black veil 4 steps darker (lighter), held
  // within clear and full black.
  void darken() override;
  void lighten() override;

  bool force = false;
  bool activated_by_player = true;
  double normal_volume = 0;
  std::optional<SpriteBackground> bg;
  std::optional<TurnwheelDisplay> display;
  int transition_out = 0;
  bool turnwheel_activated = false;
  int darken_background = 0;
  int target_dark = 0;
  std::unique_ptr<BattleAnimation> end_effect;
  std::unique_ptr<SimpleParticleSystem> warp_particles;
  Direction last_direction = Direction::FORWARD;

 private:
  ActionLog& action_log() const;
  // The one-time opening: flags, forced deaths, groups, display.
  void open();
  void confirm();
  // SELECT or BACK where neither confirming nor backing out is allowed.
  void refuse();
  // A forced screen whose log has no group, or no position that could be
  // confirmed, backs out instead of refusing.
  bool trapped() const;
  void close();
  void draw_veil(Surface& surface);

  GameContext& game_context_;
  std::optional<widgets::MouseIndicator> mouse_indicator_;
  bool opened_ = false;
  bool has_confirmable_position_ = false;
  // bg_black at the veil's current darkness.
  Surface veil_;
  int veil_level_ = 0;
};

void register_turnwheel_states(StateRegistry& registry, GameContext& context);

}  // namespace qv
