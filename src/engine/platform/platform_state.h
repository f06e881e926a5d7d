#pragma once
// The platform layer's state, inside the layer only: one object for the
// process, as SDL itself is one video, audio and event system a process.
// Every function of the platform layer keeps its state here (the window
// and its display, the clock, this frame's events, the system font, the
// installed settings); nothing else in the layer keeps any.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/event_source.h"
#include "engine/platform/pixel_types.h"
#include "engine/platform/platform_settings.h"
#include "engine/platform/raw_event.h"
#include "engine/platform/rendered_messages.h"
#include "engine/platform/sdl_handles.h"
#include "engine/platform/surface.h"
#include "engine/platform/time_source.h"
#include "engine/platform/window.h"

namespace qv::engine {

struct PlatformState {
  struct Display {
    SdlWindowPtr window;
    SdlRendererPtr renderer;
    SdlTexturePtr texture;
    Size texture_size;
  };

  // The window and the platform's life (window.cpp).
  MixerParams mixer;
  std::function<void()> on_end;
  bool standalone = true;
  std::optional<Display> display;
  std::string title;
  std::optional<Surface> icon;
  // Counts the platform's shut-downs; handles made before one are stale.
  std::uint64_t sdl_session = 0;

  // The frame's raw events (events.cpp).
  std::shared_ptr<EventSource> event_source;
  std::vector<RawEvent> events;
  bool fast_quit = false;

  // The engine clock (frame_time.cpp).
  std::shared_ptr<TimeSource> time_source;
  std::int64_t current_time = 0;
  std::int64_t last_time = 0;
  std::int64_t delta_t = 0;

  // The crash screen's font (system_font.cpp); a failure is logged once and
  // not retried every frame.
  TtfFontPtr system_font;
  bool system_font_failed = false;
  RenderedMessages system_messages;

  // The settings the layer reads (platform_settings.cpp).
  std::shared_ptr<const PlatformSettings> settings;
};

PlatformState& platform_state();

}  // namespace qv::engine
