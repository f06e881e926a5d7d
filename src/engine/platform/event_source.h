#pragma once
// Where the platform layer takes its raw events, the mouse and the
// joysticks from: SDL2 in a real run, a script in tests.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/joystick.h"
#include "engine/platform/raw_event.h"

namespace qv::engine {

class EventSource {
 public:
  virtual ~EventSource() = default;
  // Appends every pending event, in order.
  virtual void poll(std::vector<RawEvent>& out) = 0;
  // The mouse position in window pixels, now.
  virtual Point mouse_position() = 0;
  virtual bool mouse_focus() = 0;
  // Whether a key (an SDL2 key code) is held now.
  virtual bool key_held(std::int32_t key) = 0;
  virtual int joystick_count() = 0;
  // Opens a joystick; nothing when it cannot be opened.
  virtual std::unique_ptr<Joystick> open_joystick(int index) = 0;
  // Whether a request to end the program waits, without taking it: a
  // window close, or with `escape_quits` an Escape press. `fetch` (main
  // thread only) first fetches what the window system holds for the queue;
  // without it the call is safe on any thread.
  virtual bool quit_waiting(bool /*fetch*/, bool /*escape_quits*/) { return false; }
};

}  // namespace qv::engine
