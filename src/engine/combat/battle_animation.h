#pragma once
// The effect animations that combat plays (a spell's flash, the
// turnwheel's confirmation flash), as the screens outside combat see them:
// a maker that builds one for an effect and a palette, and the animation's
// few operations. Until the combat presentation installs its maker, the
// stand-in builds none, so those screens simply show no flash.

#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/surface.h"

namespace qv {

class ItemObject;
class Palette;
class UnitObject;
struct EffectAnimation;

// What an effect animation may ask of the screen that owns it. An owner
// offers only darkening and lightening the screen; any other request an
// effect's script makes of its owner is not passed on.
class AnimationOwner {
 public:
  virtual ~AnimationOwner() = default;
  virtual void darken() = 0;
  virtual void lighten() = 0;
};

class BattleAnimation {
 public:
  virtual ~BattleAnimation() = default;
  // Binds the animation to its owner (and partner, when it has one), on the
  // right or left side, at range or not. The owner outlives the animation.
  virtual void pair(AnimationOwner& owner, BattleAnimation* partner, bool right, bool at_range) = 0;
  virtual void start_anim(std::string_view pose) = 0;
  virtual void update() = 0;
  virtual void draw(Surface& surface) = 0;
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
};

// Installs the maker used from now on; null puts back the stand-in.
void install_battle_animation_maker(std::unique_ptr<BattleAnimationMaker> maker);
BattleAnimationMaker& battle_animation_maker();

}  // namespace qv
