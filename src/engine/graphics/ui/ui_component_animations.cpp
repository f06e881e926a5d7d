/*
 * Shows and hides a component with its children, and runs each component's queue of animations one
 * at a time from the front. Animations enter the queue through bind_and_collect, which drops null
 * ones, so later steps use an entry without testing it. update passes a time step down the tree
 * and then to the front animation, which leaves the queue when it halts or throws. Skipping takes
 * the same path, feeding update manual steps until enough of the queue is gone.
 */
#include "engine/graphics/ui/ui_component.h"

// Showing and hiding, and the animation queue.

#include <algorithm>
#include <exception>

#include "engine/graphics/ui/premade_animations.h"
#include "engine/graphics/ui/ui_animation.h"
#include "utilities/logging.h"

namespace qv::ui_framework {

namespace {

// The tag that names this step in the message of a failing animation.
constexpr std::string_view kUpdateTag = "UIComponent.update";
constexpr double kSkipStepMs = 100;
// Counted per animation: 10,000 steps of 100 ms give each one 1,000 seconds of simulated time
// before it is dropped.
constexpr int kSkipStepLimit = 10'000;

}  // namespace

void UIComponent::enter() {
  animated(*this, ENTER_ANIMATION, [this] {
    for (const ChildPtr& child : children_) child->enter();
    enabled_ = true;
    should_redraw_ = true;
  });
}

void UIComponent::exit(bool is_top_level) {
  animated(*this, EXIT_ANIMATION, [this, is_top_level] {
    should_redraw_ = true;
    for (const ChildPtr& child : children_) child->exit(false);
    if (!is_top_level) return;
    // A disabled component draws as blank, so disabling at once would hide the exit animations.
    // The toggle waits behind them instead, and needs force because queue_animation otherwise
    // ignores requests while anything is queued.
    if (is_animating() || any_children_animating())
      queue_animation({toggle_anim(false)}, {}, true);
    else
      disable();
  });
}

void UIComponent::enable() {
  should_redraw_ = true;
  enabled_ = true;
  for (const ChildPtr& child : children_) child->enable();
}

void UIComponent::disable(bool force) {
  if (force) skip_all_animations();
  should_redraw_ = true;
  enabled_ = false;
  // The parent asks only its enabled children whether to draw again, so it
  // is marked itself, or its kept picture would go on showing this one.
  if (parent_) parent_->should_redraw_ = true;
}

// --- Animations ----------------------------------------------------------------------

void UIComponent::bind_and_collect(std::vector<AnimationPtr>& out, const std::vector<std::string>& names,
                                   const std::vector<AnimationPtr>& animations) {
  const auto take = [&](const AnimationPtr& animation) {
    if (!animation) {
      QV_WARNING("Component {} was given no animation to queue", name_);
      return;
    }
    animation->bind(*this);
    out.push_back(animation);
  };
  // Named animations go before those passed directly, and a name with nothing saved under it is
  // passed over silently.
  for (const std::string& name : names)
    if (const auto saved = saved_animations_.find(name); saved != saved_animations_.end())
      for (const AnimationPtr& animation : saved->second) take(animation);
  for (const AnimationPtr& animation : animations) take(animation);
}

void UIComponent::queue_animation(std::vector<AnimationPtr> animations, std::vector<std::string> names,
                                  bool force) {
  if (!queued_animations_.empty() && !force) return;
  std::vector<AnimationPtr> added;
  bind_and_collect(added, names, animations);
  queued_animations_.insert(queued_animations_.end(), added.begin(), added.end());
}

// The new animations go ahead of the running one in the order given: pushing B and C onto a queue
// of A gives B, C, A.
void UIComponent::push_animation(std::vector<AnimationPtr> animations, std::vector<std::string> names) {
  std::vector<AnimationPtr> added;
  bind_and_collect(added, names, animations);
  queued_animations_.insert(queued_animations_.begin(), added.begin(), added.end());
}

void UIComponent::save_animation(AnimationPtr animation, std::string name) {
  saved_animations_[std::move(name)].push_back(std::move(animation));
}

// keep_going must return false on an empty queue, because front() is read straight after it.
template <class KeepGoing>
void UIComponent::run_skip_steps(KeepGoing keep_going) {
  AnimationPtr watched;
  int steps = 0;
  while (keep_going()) {
    if (queued_animations_.front() != watched) {
      watched = queued_animations_.front();
      steps = 0;
    }
    if (steps == kSkipStepLimit) {
      QV_ERROR("Component {}: an animation did not halt after {} skipped steps of {} ms; dropping it", name_,
               kSkipStepLimit, kSkipStepMs);
      watched->reset();
      remove_queued(watched);
      continue;
    }
    update(kSkipStepMs);
    ++steps;
  }
}

void UIComponent::skip_next_animation() {
  const std::size_t n = queued_animations_.size();
  // With three queued, this steps until two remain; with none queued it does nothing.
  run_skip_steps([&] { return !queued_animations_.empty() && queued_animations_.size() >= n; });
}

void UIComponent::skip_all_animations() {
  for (const ChildPtr& child : children_) child->skip_all_animations();
  std::deque<AnimationPtr> set_aside;
  std::deque<AnimationPtr> skippable;
  // Animations that may not be skipped wait outside the queue in their old order, so the loop
  // below can run until the queue is empty without touching them.
  for (AnimationPtr& animation : queued_animations_)
    (animation->skippable() ? skippable : set_aside).push_back(std::move(animation));
  queued_animations_ = std::move(skippable);
  run_skip_steps([&] { return !queued_animations_.empty(); });
  queued_animations_ = std::move(set_aside);
}

bool UIComponent::any_children_animating() const {
  return std::any_of(children_.begin(), children_.end(), [](const ChildPtr& child) {
    return child->is_animating() || child->any_children_animating();
  });
}

void UIComponent::speed_up_animation(double multiplier) {
  animation_speed_ = multiplier;
  for (const ChildPtr& child : children_) child->speed_up_animation(multiplier);
}

void UIComponent::update(double manual_delta_time) {
  const bool manual = manual_delta_time > 0;
  const double now = manual ? 0 : static_cast<double>(chronometer_());
  // The speed is applied once, where the clock is read: 16 ms at speed 2 becomes 32, which each
  // child takes as a manual step and does not scale again.
  const double delta = manual ? manual_delta_time : (now - last_update_) * animation_speed_;
  // By index: an animation step may change the children.
  for (std::size_t i = 0; i < children_.size(); ++i) {
    const ChildPtr child = children_[i];
    child->update(delta);
  }
  last_update_ = manual ? last_update_ + manual_delta_time : now;
  advance_queue(delta);
}

void UIComponent::advance_queue(double delta) {
  if (queued_animations_.empty()) return;
  // Held as a copy because the step may change the queue. Time left over when it halts is not
  // passed to the next animation.
  const AnimationPtr running = queued_animations_.front();
  bool halted = false;
  try {
    halted = running->update(delta);
  } catch (const std::exception& error) {
    QV_ERROR("{}: Animation exception! Aborting animation for component {}. Error message: {}", kUpdateTag,
             name_, error.what());
    running->reset();
    halted = true;
  }
  if (halted) remove_queued(running);
}

void UIComponent::remove_queued(const AnimationPtr& animation) {
  // Searched for rather than popped, since the step may have pushed others in front or already
  // removed this one.
  const auto found = std::find(queued_animations_.begin(), queued_animations_.end(), animation);
  if (found != queued_animations_.end()) queued_animations_.erase(found);
}

}  // namespace qv::ui_framework
