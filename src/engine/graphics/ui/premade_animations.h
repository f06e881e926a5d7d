#pragma once
// The premade UI animations: sliding a component's offset, fading its
// opacity, moving its scroll window, and enabling or disabling it once the
// animations below it have ended. Each sets the start value in its before
// step, the interpolated value at progress elapsed / duration in its do
// steps, and the end value in its after step (then disables the component
// with disable_after, for transitions out).

#include <optional>

#include "engine/graphics/ui/ui_animation.h"
#include "engine/graphics/ui/ui_metric.h"
#include "utilities/vec2.h"

namespace qv::ui_framework {

// Moves the offset between pixel pairs; each coordinate is written as whole
// pixels, halves to the even neighbour.
AnimationPtr translate_anim(Vec2 start_offset, Vec2 end_offset, double duration = 125,
                            bool disable_after = false, InterpolationType interp_mode = InterpolationType::LINEAR,
                            double skew = 10);

// Changes the opacity; both ends are clamped into 0..1.
AnimationPtr fade_anim(double start_opacity, double end_opacity, double duration = 125, bool disable_after = false,
                       InterpolationType interp_mode = InterpolationType::LINEAR, double skew = 10);

// A scroll position: pixel numbers, or lengths such as "50%".
struct ScrollPosition {
  MetricInput x = 0;
  MetricInput y = 0;
};

// Moves the scroll. Ends given as plain numbers move in pixels; ends given
// as texts or metrics are parsed at creation and interpolated as metrics,
// which only the LINEAR mode does (another mode fails at its first step,
// and the component drops the animation).
AnimationPtr component_scroll_anim(ScrollPosition start_scroll, ScrollPosition end_scroll, double duration = 125,
                                   bool disable_after = false,
                                   InterpolationType interp_mode = InterpolationType::LINEAR, double skew = 10);

// Enables (true), disables (false) or toggles (nothing) its component when
// it ends. Enabling ends at the first update after it begins; the others
// wait until no descendant of the component has queued animations, unless
// forced.
AnimationPtr toggle_anim(std::optional<bool> enabled = std::nullopt, bool force = false);

}  // namespace qv::ui_framework
