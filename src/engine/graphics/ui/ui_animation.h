#pragma once
// UIAnimation: an animation run from a UI component's queue, made of
// before, do and after steps and a halt condition; combining two, binding
// saved animation names to component operations, and switchable (hybrid)
// animations. Times are milliseconds.

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qv::ui_framework {

class UIComponent;
class UIAnimation;

// How the premade animations move between their ends.
enum class InterpolationType { LINEAR = 0, LOGARITHMIC = 1, CUBIC = 2 };

using AnimationPtr = std::shared_ptr<UIAnimation>;

// A step gets (component, elapsed ms since the animation began, ms of this
// update); before steps get (component, 0, 0).
using AnimationStep = std::function<void(UIComponent&, double time, double delta)>;
// Whether the animation has ended, given the same arguments as a do step.
using HaltCondition = std::function<bool(UIComponent&, double time, double delta)>;

// A list of steps; a single step converts to a list of one. Empty entries
// are passed over.
class StepList {
 public:
  StepList() = default;
  StepList(std::vector<AnimationStep> steps) : steps_(std::move(steps)) {}  // NOLINT
  StepList(AnimationStep step) { steps_.push_back(std::move(step)); }       // NOLINT
  template <class F>
    requires(std::invocable<F&, UIComponent&, double, double> &&
             !std::same_as<std::decay_t<F>, AnimationStep> && !std::same_as<std::decay_t<F>, StepList>)
  StepList(F step) : StepList(AnimationStep(std::move(step))) {}  // NOLINT

  void run(UIComponent& component, double time, double delta) const;
  const std::vector<AnimationStep>& steps() const { return steps_; }
  // These steps followed by the other's.
  StepList then(const StepList& other) const;

 private:
  std::vector<AnimationStep> steps_;
};

class UIAnimation {
 public:
  explicit UIAnimation(HaltCondition halt_condition = {}, StepList before_anim = {},
                       StepList do_anim = {}, StepList after_anim = {}, bool skippable = true);

  // Binds the animation to the component it runs on; the component's queue
  // operations do this.
  void bind(UIComponent& component) { component_ = &component; }
  UIComponent* component() const { return component_; }

  // Sets `begun`, resets the times to 0 and runs the before steps; does
  // nothing while no component is bound.
  void begin();
  // Advances by delta_time; true when the animation halted (it then runs
  // its after steps and resets itself, so it can be queued again). The
  // first update only begins it; unbound, nothing happens.
  bool update(double delta_time = 0);
  // Clears `begun`.
  void reset() { begun_ = false; }

  bool skippable() const { return skippable_; }
  void set_skippable(bool skippable) { skippable_ = skippable; }
  bool begun() const { return begun_; }
  double current_time() const { return current_time_; }

  const StepList& before_anim() const { return before_anim_; }
  const StepList& do_anim() const { return do_anim_; }
  const StepList& after_anim() const { return after_anim_; }
  const HaltCondition& should_halt() const { return should_halt_; }

  // Halts by a's condition; runs a's steps, then b's. Skippable, unbound.
  friend UIAnimation operator+(const UIAnimation& a, const UIAnimation& b);

 private:
  UIComponent* component_ = nullptr;
  bool skippable_ = true;
  StepList before_anim_;
  StepList do_anim_;
  StepList after_anim_;
  HaltCondition should_halt_;
  double start_time_ = 0;
  double current_time_ = 0;
  bool begun_ = false;
};

// Picks, at every step, the animation of `anims` under the key that
// `keyfunction` gives for the step's arguments and runs that animation's
// step; an absent key runs nothing and ends the hybrid at its halt test.
using AnimationKey = std::function<std::string(UIComponent&, double time, double delta)>;
AnimationPtr hybridize_animation(std::map<std::string, AnimationPtr> anims, AnimationKey keyfunction);

}  // namespace qv::ui_framework
