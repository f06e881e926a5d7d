/*
 * Runs animations whose stages are lists of callbacks. Repeated calls to update drive one: the
 * first begins it and runs the before steps, later ones add to the elapsed time and run the do
 * steps until the halt condition holds, when the after steps run and the animation resets.
 * Animations can also be joined, or wrapped so that a key picks whose steps run.
 */
#include "engine/graphics/ui/ui_animation.h"

#include "engine/graphics/ui/ui_component.h"

namespace qv::ui_framework {

void StepList::run(UIComponent& component, double time, double delta) const {
  for (const AnimationStep& step : steps_)
    if (step) step(component, time, delta);
}

StepList StepList::then(const StepList& other) const {
  std::vector<AnimationStep> joined = steps_;
  joined.insert(joined.end(), other.steps_.begin(), other.steps_.end());
  return StepList(std::move(joined));
}

UIAnimation::UIAnimation(HaltCondition halt_condition, StepList before_anim, StepList do_anim,
                         StepList after_anim, bool skippable)
    : skippable_(skippable),
      before_anim_(std::move(before_anim)),
      do_anim_(std::move(do_anim)),
      after_anim_(std::move(after_anim)),
      should_halt_(std::move(halt_condition)) {}

void UIAnimation::begin() {
  if (!component_) return;
  begun_ = true;
  start_time_ = 0;
  current_time_ = 0;
  before_anim_.run(*component_, 0, 0);
}

bool UIAnimation::update(double delta_time) {
  if (!component_) return false;
  // The delta of the beginning update is not counted: with updates of 16 ms, the second one is the
  // first to run do steps, at an elapsed time of 16.
  if (!begun_) {
    begin();
    return false;
  }
  current_time_ += delta_time;
  // An empty halt condition counts as met, so such an animation ends on the update after it began
  // without running a do step.
  if (!should_halt_ || should_halt_(*component_, current_time_, delta_time)) {
    after_anim_.run(*component_, current_time_, delta_time);
    reset();
    return true;
  }
  // The do steps never run on the halting update: the after steps leave
  // the end state, which skipping relies on.
  do_anim_.run(*component_, current_time_, delta_time);
  return false;
}

// The halt condition of b is dropped, so b's do steps stop when a ends.
UIAnimation operator+(const UIAnimation& a, const UIAnimation& b) {
  return UIAnimation(a.should_halt_, a.before_anim_.then(b.before_anim_), a.do_anim_.then(b.do_anim_),
                     a.after_anim_.then(b.after_anim_), true);
}

// The hybrid runs on its own clock and begun flag and borrows only steps and halt conditions. The
// picked animation's begin and update are not called, so when the key changes midway the new pick
// goes straight to its do steps, without its before steps.
AnimationPtr hybridize_animation(std::map<std::string, AnimationPtr> anims, AnimationKey keyfunction) {
  struct Switch {
    std::map<std::string, AnimationPtr> anims;
    AnimationKey key;
    const UIAnimation* pick(UIComponent& c, double time, double delta) const {
      const auto found = anims.find(key(c, time, delta));
      return found != anims.end() && found->second ? found->second.get() : nullptr;
    }
  };
  // Shared by the step and halt closures, so that copying them does not copy the map and they all
  // choose from the same animations.
  auto on = std::make_shared<const Switch>(Switch{std::move(anims), std::move(keyfunction)});
  const auto step_of = [on](const StepList& (UIAnimation::*steps)() const) {
    return AnimationStep([on, steps](UIComponent& c, double time, double delta) {
      if (const UIAnimation* picked = on->pick(c, time, delta)) (picked->*steps)().run(c, time, delta);
    });
  };
  const HaltCondition halt = [on](UIComponent& c, double time, double delta) {
    const UIAnimation* picked = on->pick(c, time, delta);
    return !picked || !picked->should_halt() || picked->should_halt()(c, time, delta);
  };
  return std::make_shared<UIAnimation>(halt, step_of(&UIAnimation::before_anim), step_of(&UIAnimation::do_anim),
                                       step_of(&UIAnimation::after_anim));
}

}  // namespace qv::ui_framework
