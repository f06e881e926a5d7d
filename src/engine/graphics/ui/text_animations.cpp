/*
 * Builds animations that change how much of a text shows and which line stands at the top of its
 * window. Their steps cast the component they are given to the text type they need and throw if it
 * is another kind. The typewriter adds characters as time accumulates and queues the one-line
 * scroll when the box is full. Values that must outlast a single step, the leftover time and the
 * starting line, live in shared pointers held by the closures.
 */
#include "engine/graphics/ui/text_animations.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/graphics/ui/dialog_text_component.h"
#include "engine/graphics/ui/ui_error.h"
#include "utilities/math_utils.h"

namespace qv::ui_framework {

namespace {

template <class T>
T& as(UIComponent& c, const char* animation) {
  if (auto* typed = dynamic_cast<T*>(&c)) return *typed;
  throw UIError(std::string(animation) + " runs only on text components; " + c.name() + " is not one");
}

double interpolate(double a, double b, double t, InterpolationType mode, double skew) {
  switch (mode) {
    case InterpolationType::LINEAR: return lerp(a, b, t);
    case InterpolationType::LOGARITHMIC: return log_interp(a, b, t, skew);
    default: return cubic_easing(a, b, t);
  }
}

// An end that holds nothing becomes 0 pixels, the top.
UIMetric metric_of(const ScrollHeight& end) {
  if (const auto* text = std::get_if<std::string>(&end)) return UIMetric::parse(*text);
  if (const auto* metric = std::get_if<UIMetric>(&end)) return *metric;
  if (const auto* number = std::get_if<double>(&end)) return UIMetric::parse(*number);
  return UIMetric::pixels(0);
}

bool is_position(const ScrollHeight& end) {
  return std::holds_alternative<std::string>(end) || std::holds_alternative<UIMetric>(end);
}

HaltCondition text_after_duration(double duration) {
  return [duration](UIComponent&, double time, double) { return time >= duration; };
}

}  // namespace

AnimationPtr type_line_anim(double time_per_char) {
  constexpr const char* kName = "type_line_anim";
  // Shared rather than held by value, so that copies of the step go on counting from the same
  // leftover time.
  auto accumulator = std::make_shared<double>(0);
  const AnimationStep before = [](UIComponent& c, double, double) {
    auto& text = as<DialogTextComponent>(c, kName);
    // Typing stops at a wait point and the halt condition ends the run there, so one character is
    // added first to get off it.
    if (text.is_waiting()) text.set_number_visible_chars(text.num_visible_chars() + 1);
  };
  const AnimationStep type = [accumulator, time_per_char](UIComponent& c, double, double delta) {
    auto& text = as<DialogTextComponent>(c, kName);
    *accumulator += delta;
    // With 50 ms per character, a delta of 120 on an empty accumulator types two characters and
    // keeps 20 ms; exactly 50 ms is not yet enough.
    while (*accumulator > time_per_char) {
      // These are read afresh for every character, so a long delta cannot type past a wait point,
      // the end of the text or a full box. Returning below leaves the accumulated time untouched,
      // and a later step can spend it.
      const bool line_end = text.is_at_end_of_line();
      const bool box_full = line_end && text.num_lines_onscreen() >= text.get_max_lines();
      const bool waiting = text.is_waiting();
      if (box_full || waiting || text.is_done()) {
        if (line_end && !waiting) c.push_animation({scroll_to_next_line_anim()});
        return;
      }
      text.set_number_visible_chars(text.num_visible_chars() + 1);
      *accumulator -= time_per_char;
    }
  };
  const HaltCondition halt = [](UIComponent& c, double, double) {
    const auto& text = as<DialogTextComponent>(c, kName);
    return text.is_waiting() || text.is_done();
  };
  return std::make_shared<UIAnimation>(halt, before, type);
}

AnimationPtr scroll_to_next_line_anim(double duration, bool disable_after, InterpolationType interp_mode,
                                      double skew) {
  constexpr const char* kName = "scroll_to_next_line_anim";
  // The line the scroll starts from, taken when it begins: the scroll is
  // kept in whole pixels, so near the end a step may already stand on the
  // next line, and a base read again from there would carry it one further.
  auto base = std::make_shared<double>(1);
  // A start between lines is floored: from 2.5 the base is 2 and the scroll runs to 3.
  const AnimationStep before = [base](UIComponent& c, double, double) {
    *base = std::floor(as<PlainTextComponent>(c, kName).scrolled_line());
  };
  const AnimationStep step = [=](UIComponent& c, double time, double) {
    as<PlainTextComponent>(c, kName).set_scroll_height(
        interpolate(*base, *base + 1, time / duration, interp_mode, skew));
  };
  const AnimationStep after = [disable_after](UIComponent& c, double, double) {
    as<PlainTextComponent>(c, kName).scroll_to_nearest_line();
    if (disable_after) c.disable();
  };
  return std::make_shared<UIAnimation>(text_after_duration(duration), before, step, after);
}

AnimationPtr scroll_anim(ScrollHeight start_scroll, ScrollHeight end_scroll, double duration, bool disable_after,
                         InterpolationType interp_mode, double skew) {
  constexpr const char* kName = "scroll_anim";
  // Once the start is a position, the end is made a metric too; a plain number there is then
  // parsed as a length, not taken as a line number.
  if (is_position(start_scroll)) {
    start_scroll = metric_of(start_scroll);
    end_scroll = metric_of(end_scroll);
  }
  const AnimationStep before = [start_scroll](UIComponent& c, double, double) {
    as<PlainTextComponent>(c, kName).set_scroll_height(start_scroll);
  };
  const AnimationStep step = [=](UIComponent& c, double time, double) {
    auto& text = as<PlainTextComponent>(c, kName);
    const double t = time / duration;
    if (const auto* start = std::get_if<UIMetric>(&start_scroll)) {
      if (interp_mode != InterpolationType::LINEAR)
        throw UIError("Scroll ends given as lengths move only in the LINEAR mode");
      const UIMetric end = metric_of(end_scroll);
      // From 10px to 60px, a progress of 0.4 gives 30px; the clamp holds a late step at the end.
      text.set_scroll_height((end - *start) * std::clamp(t, 0.0, 1.0) + *start);
      return;
    }
    const double* start = std::get_if<double>(&start_scroll);
    const double* end = std::get_if<double>(&end_scroll);
    text.set_scroll_height(interpolate(start ? *start : 1, end ? *end : 1, t, interp_mode, skew));
  };
  const AnimationStep after = [end_scroll, disable_after](UIComponent& c, double, double) {
    // A line number past the last line settles on the last line, because set_scroll_height clamps
    // it.
    as<PlainTextComponent>(c, kName).set_scroll_height(end_scroll);
    if (disable_after) c.disable();
  };
  return std::make_shared<UIAnimation>(text_after_duration(duration), before, step, after);
}

}  // namespace qv::ui_framework
