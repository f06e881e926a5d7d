#pragma once
// A raw platform event of one frame, as the input manager, the sound
// controller, text entry and the debug console read them.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/platform/pixel_types.h"

namespace qv::engine {

enum class EventKind {
  QUIT,             // the window was closed
  KEYDOWN,          // key, unicode (the typed text, empty for keys that type nothing)
  KEYUP,            // key
  MOUSEBUTTONDOWN,  // button (1 left, 2 middle, 3 right, 4 wheel up, 5 wheel down), pos
  MOUSEBUTTONUP,    // button, pos
  MOUSEMOTION,      // pos
  MUSIC_END,        // channel_pair: a music channel of that pair finished a play
};

struct RawEvent {
  EventKind type = EventKind::QUIT;
  std::int32_t key = 0;  // an SDL2 key code
  std::string unicode;
  int button = 0;
  Point pos;  // window pixels
  int channel_pair = -1;

  static RawEvent quit() { return {}; }
  static RawEvent key_down(std::int32_t key, std::string unicode = {}) {
    RawEvent e;
    e.type = EventKind::KEYDOWN;
    e.key = key;
    e.unicode = std::move(unicode);
    return e;
  }
  static RawEvent key_up(std::int32_t key) {
    RawEvent e;
    e.type = EventKind::KEYUP;
    e.key = key;
    return e;
  }
  static RawEvent mouse_down(int button, Point pos) {
    RawEvent e;
    e.type = EventKind::MOUSEBUTTONDOWN;
    e.button = button;
    e.pos = pos;
    return e;
  }
  static RawEvent mouse_up(int button, Point pos) {
    RawEvent e = mouse_down(button, pos);
    e.type = EventKind::MOUSEBUTTONUP;
    return e;
  }
  static RawEvent mouse_motion(Point pos) {
    RawEvent e;
    e.type = EventKind::MOUSEMOTION;
    e.pos = pos;
    return e;
  }
  static RawEvent music_end(int channel_pair) {
    RawEvent e;
    e.type = EventKind::MUSIC_END;
    e.channel_pair = channel_pair;
    return e;
  }
};

// Mouse buttons of raw events.
inline constexpr int MOUSE_LEFT = 1;
inline constexpr int MOUSE_MIDDLE = 2;
inline constexpr int MOUSE_RIGHT = 3;
inline constexpr int MOUSE_WHEEL_UP = 4;
inline constexpr int MOUSE_WHEEL_DOWN = 5;

// Named raw keys of the screenshot keys, the debug console and text entry:
// "enter", "tab", "backspace", "pageup", "f12", "`" and "1" to "5".
const std::unordered_map<std::string, std::int32_t>& key_map();
// The code of a named raw key; 0 (no key) for an unknown name.
std::int32_t key_code(std::string_view name);

}  // namespace qv::engine
