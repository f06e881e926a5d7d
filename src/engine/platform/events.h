#pragma once
// Raw input of the platform layer: this frame's events, the quit request,
// key names, the mouse and the first joystick.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/event_source.h"

namespace qv::engine {

// Replaces the event source (nothing goes back to SDL's).
void set_event_source(std::shared_ptr<EventSource> source);
EventSource& event_source();

// Asks for the program's end at the next get_events (the option menu's
// "Quit Game"), which then ends it as a window close does.
void request_fast_quit();
bool fast_quit_requested();

// Empties events() and reads this frame's raw events into it. Returns false
// when the program is to end: the quit request (cleared), a window close,
// or Escape pressed while the debug setting is on; each of these first
// calls terminate(). Every other event is kept, in order.
bool get_events();
// Whether an end of the program that get_events would take waits now,
// without taking it; for a loop that runs long between frames. The answer
// holds the current event source, so it may be asked on any thread; with
// `fetch` (main thread only) the window system's pending events are
// fetched first.
std::function<bool(bool fetch)> quit_probe();
// This frame's raw events; screens that read typed text read them here.
const std::vector<RawEvent>& events();

// The key's name in lower case as SDL names keys ("z", "left", "return").
std::string get_key_name(std::int32_t key);
// Whether a key is held now.
bool get_pressed(std::int32_t key);

bool joystick_avail();
// The first joystick, opened; nothing when none is connected.
std::unique_ptr<Joystick> get_joystick();

// The mouse position in window pixels.
Point get_mouse_pos();
bool get_mouse_focus();

}  // namespace qv::engine
