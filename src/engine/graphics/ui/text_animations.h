#pragma once
// The text animations: the typewriter of a DialogTextComponent and the
// scrolls of a text component by lines. Run on another kind of component,
// they fail at their first step and the component drops them.

#include "engine/graphics/ui/plain_text_component.h"
#include "engine/graphics/ui/ui_animation.h"

namespace qv::ui_framework {

// Types one character each time_per_char milliseconds until the next wait
// point or the end of the text; queued again, it first steps past the wait
// point it stopped at. The leftover milliseconds are kept from one run to
// the next, so the first character of a new run may show on its first
// step. At the end of a line of a full box it pushes
// scroll_to_next_line_anim() in front of itself and waits for it.
AnimationPtr type_line_anim(double time_per_char = 50);

// Scrolls a text component down by one line, then settles on the nearest
// whole line.
AnimationPtr scroll_to_next_line_anim(double duration = 500, bool disable_after = false,
                                      InterpolationType interp_mode = InterpolationType::LINEAR, double skew = 10);

// Moves a text component's scroll between two line numbers, or between two
// positions given as texts or metrics (those move only in the LINEAR mode).
AnimationPtr scroll_anim(ScrollHeight start_scroll, ScrollHeight end_scroll, double duration = 125,
                         bool disable_after = false, InterpolationType interp_mode = InterpolationType::LINEAR,
                         double skew = 10);

}  // namespace qv::ui_framework
