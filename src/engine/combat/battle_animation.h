#pragma once
// The battle animations that the full-screen duel, the promotion scene and
// the turnwheel play, as their hosts see them:
//
// - AnimationOwner: what an animation's script may ask of its host (screen
//   shakes, the strike, flashes, darkening, sparks, pans). A host answers
//   the requests its animations make; the others do nothing.
// - BattleAnimation: one playing animation (a combatant's weapon animation
//   or an effect) with the operations hosts and scripts call.
// - BattleAnimationMaker: chooses and builds animations and keeps the
//   cache of built ones. Until start-up installs the engine's maker, the
//   stand-in builds none, so every fight stays on the map and the screens
//   simply show no flash.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/surface.h"
#include "utilities/types.h"

namespace qv {

class ItemObject;
struct Klass;
class Palette;
class UnitObject;
struct EffectAnimation;

// The host's side of a battle animation. Every request defaults to doing
// nothing; a host overrides those its animations use.
class AnimationOwner {
 public:
  virtual ~AnimationOwner() = default;
  // The shake of the current strike, chosen by the host.
  virtual void shake() {}
  // A shake pattern by kind: 1 light, 4 heavy (2 and 3 are the host's own).
  virtual void _shake(int /*kind*/) {}
  // Applies the strike and shows its numbers, or the miss marker.
  virtual void start_hit(bool /*sound*/ = true, bool /*miss*/ = false) {}
  virtual void spell_hit() {}
  // The glancing-hit marker when the strike was one.
  virtual void hit_modifiers() {}
  virtual void screen_flash(int /*frames*/, std::array<int, 3> /*colour*/, int /*fade_frames*/ = 0) {}
  virtual void platform_shake() {}
  // The background's darkness target moves by one half up or down.
  virtual void darken() {}
  virtual void lighten() {}
  // The darkness target becomes 1 - fraction.
  virtual void set_brightness(double /*fraction*/) {}
  virtual void hit_spark() {}
  virtual void crit_spark() {}
  virtual void pan_away() {}
  virtual void pan_back() {}
};

// What a battle animation is doing: nothing (it is no longer drawn),
// playing its pose, paused for the strike, fading out in death, or
// shrinking back to its tile. The texts are what tests read.
enum class BattleAnimState : std::uint8_t { inert, run, wait, dying, leaving };
std::string_view to_text(BattleAnimState state);

class BattleAnimation {
 public:
  // A tint colour; a channel may be negative, which darkens it.
  using Tint = std::array<int, 3>;

  virtual ~BattleAnimation() = default;

  // Binds the animation to its owner and the opposing combatant (either
  // may outlive it; the partner may be null), on the right (as authored)
  // or mirrored on the left, at `at_range` (distance minus one). With
  // entrance frames the animation grows out of `position` (the unit's tile
  // on screen). The parent is the combatant it belongs to; null: itself.
  // Starts the stand pose.
  virtual void pair(AnimationOwner& owner, BattleAnimation* partner, bool right, int at_range,
                    int entrance_frames = 0, std::optional<Point> position = std::nullopt,
                    BattleAnimation* parent = nullptr) = 0;
  // Plays the pose from its start (set even when the animation lacks it).
  virtual void start_anim(std::string_view pose) = 0;
  // Sets the pose and nothing else.
  virtual void change_pose(std::string_view pose) = 0;
  virtual void update() = 0;
  // The three layers. `shake` moves the picture, `range_offset` and
  // `pan_offset` are the host's camera; y_offset raises a pair-up partner
  // and turns it grey.
  virtual void draw_under(Surface& surface, Point shake = {}, int range_offset = 0, int pan_offset = 0) = 0;
  virtual void draw(Surface& surface, Point shake = {}, int range_offset = 0, int pan_offset = 0,
                    int y_offset = 0) = 0;
  virtual void draw_over(Surface& surface, Point shake = {}, int range_offset = 0, int pan_offset = 0) = 0;

  virtual BattleAnimState get_state() const = 0;
  virtual const std::string& get_current_pose() const = 0;
  virtual bool has_pose(std::string_view pose) const = 0;
  // Not playing anything but a stand pose (or a finished script).
  virtual bool done() const = 0;
  // Whether the host may resume it: a loop is open, it waits, or it is done.
  virtual bool can_proceed() const = 0;

  // Poses for the strike: "Dodge"/"Damaged", or their ranged forms.
  virtual void dodge() = 0;
  virtual void damaged() = 0;
  // Lets a paused animation (and all its effects) go on.
  virtual void resume() = 0;
  // The stand pose, then shrinks back to the unit's tile.
  virtual void finish() = 0;
  virtual void start_dying_animation() = 0;
  // Keeps a paused strike's frames 42 frames longer.
  virtual void wait_for_dying() = 0;
  // Breaks the open loop, or makes the next loop play once.
  virtual void end_loop() = 0;
  // Tints the picture for `frames` draws, cycling through the colours.
  virtual void flash(int frames, std::vector<Tint> colours) = 0;
  virtual void screen_dodge(int frames, Color3 colour) = 0;
  virtual void set_opacity(int opacity) = 0;
  // Horizontal recoil offsets, used from the back, one per drawn image.
  virtual void set_recoil(std::vector<int> offsets) = 0;
  // Draws left of the entrance zoom (hosts set it after `pair`).
  virtual void set_entrance_counter(int count) = 0;

  virtual BattleAnimation* partner() const = 0;
  virtual BattleAnimation* parent() = 0;
  // A new effect animation paired as this one's child (not attached), or
  // null when the effect cannot be built. `enemy` makes it belong to the
  // opposing side.
  virtual std::unique_ptr<BattleAnimation> get_effect(std::string_view effect_nid, bool enemy = false,
                                                      std::optional<std::string_view> pose = std::nullopt) = 0;
  // Attaches a child drawn over (or under) this animation; a given pose
  // that the effect has replaces its current one.
  virtual void add_effect(std::unique_ptr<BattleAnimation> effect,
                          std::optional<std::string_view> pose = std::nullopt) = 0;
  virtual void add_under_effect(std::unique_ptr<BattleAnimation> effect) = 0;
  virtual void clear_all_effects() = 0;
  virtual bool effect_playing() const = 0;
  // Unbinds the unit so that the cache may hand the animation to another.
  virtual void reset_unit() = 0;
  // A transform (or revert) animation plays its change before the fight.
  virtual bool is_transform() const { return false; }
  virtual void initiate_transform() {}
};

class BattleAnimationMaker {
 public:
  virtual ~BattleAnimationMaker() = default;
  // The effect's animation in that palette, for the unit and item (either
  // may be null); null when it cannot be built.
  virtual std::unique_ptr<BattleAnimation> get_effect_anim(const EffectAnimation& effect,
                                                           const std::string& palette_name,
                                                           const Palette& palette, UnitObject* unit,
                                                           ItemObject* item) = 0;
  // The combatant animation of the unit fighting with the item at that
  // distance (or shown in `klass`); null when none fits, also when the item
  // keeps the fight on the map. A combatant animation stays bound to its
  // unit until `reset_unit`.
  virtual std::shared_ptr<BattleAnimation> get_battle_anim(UnitObject& unit, ItemObject* item, int distance = 1,
                                                           const Klass* klass = nullptr,
                                                           bool default_variant = false,
                                                           bool allow_transform = false,
                                                           bool allow_revert = false) = 0;
  // Scales every timing command (0.25 while a duel is skipped).
  virtual void set_battle_anim_speed(double speed) = 0;
};

// Installs the maker used from now on; null puts back the stand-in.
void install_battle_animation_maker(std::unique_ptr<BattleAnimationMaker> maker);
BattleAnimationMaker& battle_animation_maker();

}  // namespace qv
