/*
 * Builds animations as a halt condition plus before, do and after steps, each a closure that works
 * on the component passed to it. The moving ones pick a curve by mode or interpolate metrics,
 * capture their ends and duration by value and keep no state between steps, so a step's value
 * depends only on the elapsed time. Their after step writes the exact end value, whatever the last
 * do step reached. The toggle has no do steps and acts only when it ends.
 */
#include "engine/graphics/ui/premade_animations.h"

#include <algorithm>
#include <array>

#include "engine/graphics/ui/ui_component.h"
#include "engine/graphics/ui/ui_error.h"
#include "utilities/math_utils.h"

namespace qv::ui_framework {

namespace {

using ScalarCurve = double (*)(double a, double b, double t, double skew);
using PairCurve = Vec2 (*)(Vec2 a, Vec2 b, double t, double skew);

// Pairs a mode with its curve for single numbers and its curve for coordinate pairs. Every curve
// takes a skew, so that callers can pass one whatever the mode; LINEAR and CUBIC ignore it.
struct Curves {
  InterpolationType mode;
  ScalarCurve scalar;
  PairCurve pair;
};

// LINEAR and LOGARITHMIC by name; any other mode eases in and out.
constexpr std::array<Curves, 3> kCurves = {{
    {InterpolationType::LINEAR, [](double a, double b, double t, double) { return lerp(a, b, t); },
     [](Vec2 a, Vec2 b, double t, double) { return tlerp(a, b, t); }},
    {InterpolationType::LOGARITHMIC, [](double a, double b, double t, double skew) { return log_interp(a, b, t, skew); },
     [](Vec2 a, Vec2 b, double t, double skew) { return tlog_interp(a, b, t, skew); }},
    {InterpolationType::CUBIC, [](double a, double b, double t, double) { return cubic_easing(a, b, t); },
     [](Vec2 a, Vec2 b, double t, double) { return tcubic_easing(a, b, t); }},
}};

const Curves& curves_for(InterpolationType mode) {
  for (const Curves& curves : kCurves)
    if (curves.mode == mode) return curves;
  // Reached by modes absent from the table; the CUBIC entry has to stay last, since it is the
  // fallback.
  return kCurves.back();
}

// Elapsed time equal to the duration already halts: 125 of 125 ms ends the animation.
HaltCondition after_duration(double duration) {
  return [duration](UIComponent&, double time, double) { return time >= duration; };
}

// The end value, then disable() with disable_after.
AnimationStep finish(AnimationStep set_end, bool disable_after) {
  // The end value is written before the component is disabled, both within the same after step.
  return [set_end = std::move(set_end), disable_after](UIComponent& c, double time, double delta) {
    set_end(c, time, delta);
    if (disable_after) c.disable();
  };
}

bool is_number(const MetricInput& input) { return input.is_number(); }

// Metrics moved linearly: (end - start) * t + start, with t in 0..1.
UIMetric lerp_metric(const UIMetric& start, const UIMetric& end, double t) {
  // The clamp keeps a late step from passing the end: at 130 of 125 ms t is 1.04 and counts as 1.
  return (end - start) * std::clamp(t, 0.0, 1.0) + start;
}

}  // namespace

AnimationPtr translate_anim(Vec2 start_offset, Vec2 end_offset, double duration, bool disable_after,
                            InterpolationType interp_mode, double skew) {
  const PairCurve curve = curves_for(interp_mode).pair;
  const auto set_offset = [](UIComponent& c, Vec2 offset) { c.set_offset(offset.x, offset.y); };
  return std::make_shared<UIAnimation>(
      after_duration(duration), [=](UIComponent& c, double, double) { set_offset(c, start_offset); },
      [=](UIComponent& c, double time, double) {
        // At 50 of 125 ms the progress is 0.4, so a linear move from 0 to 100 stands at 40.
        set_offset(c, curve(start_offset, end_offset, time / duration, skew));
      },
      finish([=](UIComponent& c, double, double) { set_offset(c, end_offset); }, disable_after));
}

AnimationPtr fade_anim(double start_opacity, double end_opacity, double duration, bool disable_after,
                       InterpolationType interp_mode, double skew) {
  const ScalarCurve curve = curves_for(interp_mode).scalar;
  const double start = std::clamp(start_opacity, 0.0, 1.0);
  const double end = std::clamp(end_opacity, 0.0, 1.0);
  return std::make_shared<UIAnimation>(
      after_duration(duration), [=](UIComponent& c, double, double) { c.set_opacity(start); },
      [=](UIComponent& c, double time, double) { c.set_opacity(curve(start, end, time / duration, skew)); },
      finish([=](UIComponent& c, double, double) { c.set_opacity(end); }, disable_after));
}

AnimationPtr component_scroll_anim(ScrollPosition start_scroll, ScrollPosition end_scroll, double duration,
                                   bool disable_after, InterpolationType interp_mode, double skew) {
  // One coordinate given as a text or metric is enough to move all four as metrics, plain numbers
  // included, because the pixel curves need every value as a number.
  const bool in_pixels = is_number(start_scroll.x) && is_number(start_scroll.y) && is_number(end_scroll.x) &&
                         is_number(end_scroll.y);
  if (in_pixels) {
    const Vec2 start{start_scroll.x.number(), start_scroll.y.number()};
    const Vec2 end{end_scroll.x.number(), end_scroll.y.number()};
    const PairCurve curve = curves_for(interp_mode).pair;
    return std::make_shared<UIAnimation>(
        after_duration(duration), [=](UIComponent& c, double, double) { c.set_scroll(start.x, start.y); },
        [=](UIComponent& c, double time, double) {
          const Vec2 scroll = curve(start, end, time / duration, skew);
          c.set_scroll(scroll.x, scroll.y);
        },
        finish([=](UIComponent& c, double, double) { c.set_scroll(end.x, end.y); }, disable_after));
  }
  const MetricPair start{UIMetric::parse(start_scroll.x), UIMetric::parse(start_scroll.y)};
  const MetricPair end{UIMetric::parse(end_scroll.x), UIMetric::parse(end_scroll.y)};
  return std::make_shared<UIAnimation>(
      after_duration(duration), [=](UIComponent& c, double, double) { c.set_scroll(start.x, start.y); },
      [=](UIComponent& c, double time, double) {
        // Checked in the do step, so building the animation with another mode succeeds and its
        // before step still sets the start.
        if (interp_mode != InterpolationType::LINEAR)
          throw UIError("Scroll ends given as lengths move only in the LINEAR mode");
        const double t = time / duration;
        c.set_scroll(lerp_metric(start.x, end.x, t), lerp_metric(start.y, end.y, t));
      },
      finish([=](UIComponent& c, double, double) { c.set_scroll(end.x, end.y); }, disable_after));
}

AnimationPtr toggle_anim(std::optional<bool> enabled, bool force) {
  HaltCondition halt;
  // When enabling, halt stays empty. Disabling and toggling both get a condition, because an empty
  // optional also differs from true.
  if (enabled != true) {
    halt = [force](UIComponent& c, double, double) { return force || !c.any_children_animating(); };
  }
  const AnimationStep after = [enabled](UIComponent& c, double, double) {
    // Read when the animation ends, not when it is built, so a toggle flips the state the
    // component has by then.
    const bool enable = enabled.value_or(!c.enabled());
    if (enable)
      c.enable();
    else
      c.disable();
  };
  return std::make_shared<UIAnimation>(halt, StepList{}, StepList{}, after);
}

}  // namespace qv::ui_framework
