/*
 * Turns what the installed event source delivers into the frame's event list, and decides while
 * doing so whether the program ends. get_events refills the list in PlatformState that events()
 * hands out, so it must run before a frame's readers. Held keys, the mouse and the joystick bypass
 * that list and are asked of the source directly.
 */
#include "engine/platform/events.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/platform/platform_seams.h"
#include "engine/platform/platform_settings.h"
#include "engine/platform/platform_state.h"
#include "engine/platform/sdl_event_source.h"
#include "engine/platform/window.h"

namespace qv::engine {
namespace {

PlatformState& state() { return platform_state(); }

}  // namespace

void set_event_source(std::shared_ptr<EventSource> source) { platform_seams().event_source = std::move(source); }

EventSource& event_source() {
  std::shared_ptr<EventSource>& source = platform_seams().event_source;
  if (!source) source = std::make_shared<SdlEventSource>();
  return *source;
}

void request_fast_quit() { state().fast_quit = true; }
bool fast_quit_requested() { return state().fast_quit; }

bool get_events() {
  PlatformState& s = state();
  s.events.clear();
  if (s.fast_quit) {
    // Cleared before terminate(), so that if that call returns, one request ends the program once.
    s.fast_quit = false;
    terminate();
    return false;
  }
  std::vector<RawEvent> pending;
  event_source().poll(pending);
  for (RawEvent& e : pending) {
    const bool ends = e.type == EventKind::QUIT ||
                      (e.type == EventKind::KEYDOWN && e.key == SDLK_ESCAPE && platform_settings().debug());
    // Events ahead of the ending one stay in events() and those behind it are lost: a key press, a
    // quit and a key release leave just the press.
    if (ends) {
      terminate();
      return false;
    }
    s.events.push_back(std::move(e));
  }
  return true;
}

std::function<bool(bool fetch)> quit_probe() {
  std::shared_ptr<EventSource> source = platform_seams().event_source;
  if (!source) {
    // Called for its side effect: it puts the default source into the empty seam, so the probe can
    // share its ownership.
    event_source();
    source = platform_seams().event_source;
  }
  return [source](bool fetch) {
    // The debug setting is read on the main thread only.
    return source->quit_waiting(fetch, fetch && platform_settings().debug());
  };
}

const std::vector<RawEvent>& events() { return state().events; }

std::string get_key_name(std::int32_t key) {
  std::string name = SDL_GetKeyName(key);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // bytes above 127 can be as plain char.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

bool get_pressed(std::int32_t key) { return event_source().key_held(key); }

bool joystick_avail() { return event_source().joystick_count() > 0; }

std::unique_ptr<Joystick> get_joystick() { return event_source().open_joystick(0); }

Point get_mouse_pos() { return event_source().mouse_position(); }

bool get_mouse_focus() { return event_source().mouse_focus(); }

}  // namespace qv::engine
