#pragma once
// Raw events from SDL2's event queue. Typed text (SDL's separate text
// events) is attached to the key press that typed it; the keyboard's own
// auto-repeat is not passed on (a held key is one press); each mouse-wheel
// notch becomes a press of button 4 (up) or 5 (down); the mixer's end
// notices arrive as MUSIC_END events.

#include "engine/platform/event_source.h"

namespace qv::engine {

class SdlEventSource final : public EventSource {
 public:
  void poll(std::vector<RawEvent>& out) override;
  Point mouse_position() override;
  bool mouse_focus() override;
  bool key_held(std::int32_t key) override;
  int joystick_count() override;
  std::unique_ptr<Joystick> open_joystick(int index) override;
  bool quit_waiting(bool fetch, bool escape_quits) override;
};

// The SDL event kind of the mixer's end notices; registered on first use,
// which init() makes happen on the main thread.
std::uint32_t music_end_event_type();

// Posts "a music channel of pair N finished a play" to the event queue.
// Safe to call from the mixer's audio thread.
void push_music_end_event(int channel_pair);

}  // namespace qv::engine
