#pragma once
// The platform layer's state, inside the layer only: one object for the
// process, as SDL itself is one video, audio and event system a process.
// Every function of the platform layer keeps its state here (the window
// and its display, the frame times, this frame's events, the system font);
// nothing else in the layer keeps any. The parts start-up installs live in
// PlatformSeams (platform_seams.h).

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
    // Null when only a software renderer is at hand: the picture is then
    // scaled by hand straight into the window's own surface, which keeps
    // its pixels from one present to the next.
    SdlRendererPtr renderer;
    SdlTexturePtr texture;
    Size texture_size;
    // Without a renderer: the picture the window surface shows, that surface
    // and its size, so a row that has not changed is not scaled and written
    // again (a resized window may get a new surface at the same address).
    Surface shown;
    const SDL_Surface* shown_on = nullptr;
    Size shown_window;
    // What the next present must send to the screen: without a renderer,
    // the window rectangles of the rows written since the last present
    // (kept between frames, so collecting them allocates nothing); with
    // one, whether the texture holds a picture not yet presented. An
    // unchanged frame presents nothing.
    std::vector<SDL_Rect> changed_rows;
    bool texture_changed = false;
    // Set when the window system lost what the window showed (uncovered,
    // resized): the next frame is sent whole.
    bool stale = false;
  };

  // The window and the platform's life (window.cpp).
  MixerParams mixer;
  std::optional<Display> display;
  std::string title;
  std::optional<Surface> icon;
  // Counts the platform's shut-downs; handles made before one are stale.
  std::uint64_t sdl_session = 0;

  // The frame's raw events (events.cpp).
  std::vector<RawEvent> events;
  bool fast_quit = false;

  // The engine clock (frame_time.cpp).
  std::int64_t current_time = 0;
  std::int64_t last_time = 0;
  std::int64_t delta_t = 0;

  // The crash screen's font (system_font.cpp); a failure is logged once and
  // not retried every frame.
  TtfFontPtr system_font;
  bool system_font_failed = false;
  RenderedMessages system_messages;
};

PlatformState& platform_state();

}  // namespace qv::engine
