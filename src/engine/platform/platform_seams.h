#pragma once
// The platform layer's replaceable parts, held in one place: what start-up
// and the editor install through the set_* function beside each part's
// interface (set_time_source, set_event_source, set_platform_settings,
// set_on_end, set_standalone) and what tests replace. Empty parts are the
// stand-ins, made when first asked for; assigning a default-made
// PlatformSeams puts every part back at once, which the test harness does
// before each test.

#include <functional>
#include <memory>
#include <optional>

#include "engine/platform/event_source.h"
#include "engine/platform/pixel_types.h"
#include "engine/platform/platform_settings.h"
#include "engine/platform/time_source.h"

namespace qv {
class Surface;
}

namespace qv::engine {

// Told of every blit before it draws: the destination, the source, the
// source's top-left on the destination, the source's area and the blend
// flag. A layout check reads from it which pictures land where.
using BlitObserver =
    std::function<void(const Surface& dest, const Surface& source, Point pos, std::optional<Rect> area, int blend)>;

struct PlatformSeams {
  // Null: SDL's tick count.
  std::shared_ptr<TimeSource> time_source;
  // Null: SDL's events, mouse and joysticks.
  std::shared_ptr<EventSource> event_source;
  // Null: the fixed defaults (FixedPlatformSettings).
  std::shared_ptr<const PlatformSettings> settings;
  // Empty: nothing runs before the platform shuts down.
  std::function<void()> on_end;
  // terminate() ends the process.
  bool standalone = true;
  // Empty: nobody listens (a blit then only tests this).
  BlitObserver blit_observer;
};

PlatformSeams& platform_seams();

}  // namespace qv::engine
