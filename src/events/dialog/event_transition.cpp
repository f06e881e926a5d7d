/*
 * Fades a colour or panorama over the screen, deriving the coverage from the start time on each
 * call instead of accumulating it. covers() lets a caller learn beforehand that draw() will hide
 * the surface completely, while draw() also retires a finished "open".
 */
#include "events/dialog/event_transition.h"

#include <algorithm>

#include "engine/graphics/sprites/panorama_background.h"
#include "engine/platform/surface_ops.h"
#include "utilities/constants.h"

namespace qv {

EventTransition::EventTransition() = default;
EventTransition::~EventTransition() = default;

double EventTransition::progress(std::int64_t now) const {
  if (!state) return 0.0;
  // 100 ms into a 250 ms fade is 0.4 for a "close" and 0.6 for an "open". A speed of 0 divides by
  // 1.
  const double done = std::clamp(static_cast<double>(now - update) / std::max(speed, 1), 0.0, 1.0);
  return *state == "open" ? 1.0 - done : done;
}

// Reads the state unchecked, so callers must first test that one is set.
bool EventTransition::opened(std::int64_t now) const { return *state == "open" && now - update >= speed; }

bool EventTransition::covers(const Surface& surface, std::int64_t now) const {
  if (!state || background || opened(now)) return false;
  return progress(now) >= 1.0 && surface.get_width() <= WINWIDTH && surface.get_height() <= WINHEIGHT;
}

void EventTransition::draw(Surface& surface, std::int64_t now, bool hidden) {
  if (!state) return;
  const double covered = progress(now);
  if (opened(now)) {
    state.reset();
    return;
  }
  if (covered <= 0.0 || hidden) return;
  if (covered >= 1.0 && !background) {
    // A closed plain cover is the colour over the whole screen: filled in
    // place, with no picture of it to blend.
    engine::fill(surface, {color.r, color.g, color.b, 255}, engine::Rect{0, 0, WINWIDTH, WINHEIGHT});
    return;
  }
  if (!cover_) cover_ = engine::create_surface({WINWIDTH, WINHEIGHT});
  if (background)
    background->draw(cover_);
  else
    engine::fill(cover_, {color.r, color.g, color.b, 255});
  engine::set_alpha(cover_, static_cast<int>(255 * covered));
  engine::blit(surface, cover_);
}

}  // namespace qv
