/*
 * Translates SDL's event queue and its mouse, keyboard and joystick state into the engine's own
 * types. poll drains the queue into RawEvents, joining typed text to its key press and passing
 * redraw needs to the window code, while quit_waiting looks at the same queue without removing
 * anything. Music ends travel through that queue too: push_music_end_event posts an event of a
 * type registered at run time, and poll turns it back into a MUSIC_END. Joystick handles are tied
 * to the SDL session in which they were opened.
 */
#include "engine/platform/sdl_event_source.h"

#include <SDL.h>

#include "engine/platform/sdl_handles.h"
#include "engine/platform/window.h"

namespace qv::engine {
namespace {

class SdlJoystick final : public Joystick {
 public:
  explicit SdlJoystick(int index) : index_(index) { init(); }
  // Must run before stick_ is destroyed, or the smart pointer would close a handle that SDL has
  // already freed.
  ~SdlJoystick() override { drop_if_stale(); }

  std::string get_name() const override {
    const char* name = stick_ ? SDL_JoystickName(stick_.get()) : nullptr;
    return name ? name : "";
  }
  bool get_init() const override {
    drop_if_stale();
    return stick_ && SDL_JoystickGetAttached(stick_.get());
  }
  void init() override {
    drop_if_stale();
    // Closes a handle that is still live before the device is opened again.
    stick_.reset();
    if (SDL_WasInit(SDL_INIT_JOYSTICK)) stick_.reset(SDL_JoystickOpen(index_));
    session_ = sdl_session();
  }
  int get_numbuttons() const override { return stick_ ? SDL_JoystickNumButtons(stick_.get()) : 0; }
  int get_numhats() const override { return stick_ ? SDL_JoystickNumHats(stick_.get()) : 0; }
  int get_numaxes() const override { return stick_ ? SDL_JoystickNumAxes(stick_.get()) : 0; }
  bool get_button(int index) const override {
    return stick_ && SDL_JoystickGetButton(stick_.get(), index) != 0;
  }
  Point get_hat(int index) const override {
    if (!stick_) return {};
    const Uint8 hat = SDL_JoystickGetHat(stick_.get(), index);
    // Each axis is decoded by itself, so a diagonal sets both: right and up together give {1, 1}.
    return {(hat & SDL_HAT_RIGHT) ? 1 : (hat & SDL_HAT_LEFT) ? -1 : 0,
            (hat & SDL_HAT_UP) ? 1 : (hat & SDL_HAT_DOWN) ? -1 : 0};
  }
  double get_axis(int index) const override {
    if (!stick_) return 0.0;
    // SDL's range is -32768 to 32767, so the lowest value divides to just under -1.0 and is held
    // there.
    const double v = SDL_JoystickGetAxis(stick_.get(), index) / 32767.0;
    return v < -1.0 ? -1.0 : v;
  }

 private:
  // A handle from before the platform last stopped was freed by SDL.
  void drop_if_stale() const {
    // release() gives up the pointer without closing it. The member is mutable so that the const
    // get_init can do this.
    if (stick_ && session_ != sdl_session()) static_cast<void>(stick_.release());
  }

  int index_;
  mutable SdlJoystickPtr stick_;
  std::uint64_t session_ = 0;
};

}  // namespace

std::uint32_t music_end_event_type() {
  // Registered once, on the first call; poll and push_music_end_event must see the same number.
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}

void SdlEventSource::poll(std::vector<RawEvent>& out) {
  // Typed text arrives as its own event right after the key press that
  // typed it; it joins the latest key press of this batch still without text.
  // The keyboard's own auto-repeat is dropped with the text it types: a held
  // key is one press, and held directions repeat through FluidScroll.
  std::ptrdiff_t last_key_down = -1;
  // Set by a repeated key press and used up by the text event that follows it.
  bool drop_text = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        out.push_back(RawEvent::quit());
        break;
      case SDL_WINDOWEVENT:
        // Only what a frame changes is sent to the screen; what the window
        // system forgot is sent again whole.
        switch (event.window.event) {
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            invalidate_display();
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
        // Holding "a" sends press, text, repeat, text, and leaves one KEYDOWN whose unicode is
        // "a". A fresh press sets the flag back, so its own text is kept.
        drop_text = event.key.repeat != 0;
        if (drop_text) break;
        // An index rather than a pointer, since later push_backs may move the vector's elements.
        last_key_down = static_cast<std::ptrdiff_t>(out.size());
        out.push_back(RawEvent::key_down(event.key.keysym.sym));
        break;
      case SDL_KEYUP:
        out.push_back(RawEvent::key_up(event.key.keysym.sym));
        break;
      case SDL_TEXTINPUT:
        // Text with no key press in this batch is dropped, and a press that already has text keeps
        // its first.
        if (drop_text) {
          drop_text = false;
        } else if (last_key_down >= 0 && out[static_cast<std::size_t>(last_key_down)].unicode.empty())
          out[static_cast<std::size_t>(last_key_down)].unicode = event.text.text;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // SDL numbers the middle and right buttons 2 and 3, as the engine does.
        const Point pos{event.button.x, event.button.y};
        out.push_back(event.type == SDL_MOUSEBUTTONDOWN ? RawEvent::mouse_down(event.button.button, pos)
                                                        : RawEvent::mouse_up(event.button.button, pos));
        break;
      }
      case SDL_MOUSEMOTION:
        out.push_back(RawEvent::mouse_motion({event.motion.x, event.motion.y}));
        break;
      case SDL_MOUSEWHEEL: {
        // Each notch becomes a button press of its own with no release: 2 gives two wheel-up
        // presses, -3 three wheel-down ones. For either sign just one of the two loops runs.
        int notches = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        const Point pos = mouse_position();
        for (int i = 0; i < notches; ++i) out.push_back(RawEvent::mouse_down(MOUSE_WHEEL_UP, pos));
        for (int i = 0; i < -notches; ++i) out.push_back(RawEvent::mouse_down(MOUSE_WHEEL_DOWN, pos));
        break;
      }
      default:
        // The type is known only at run time, so it cannot be a case label.
        if (event.type == music_end_event_type()) out.push_back(RawEvent::music_end(event.user.code));
        break;
    }
  }
}

bool SdlEventSource::quit_waiting(bool fetch, bool escape_quits) {
  if (fetch) SDL_PumpEvents();
  // With a null buffer SDL_PeepEvents counts the matching events and leaves them queued, so
  // get_events still meets the quit later.
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) return true;
  if (!escape_quits) return false;
  SDL_Event keys[32];
  // Copies up to 32 waiting key presses without removing them; an error returns a negative count,
  // which skips the loop.
  const int count = SDL_PeepEvents(keys, 32, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
  for (int i = 0; i < count; ++i)
    if (keys[i].key.keysym.sym == SDLK_ESCAPE) return true;
  return false;
}

Point SdlEventSource::mouse_position() {
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  return {x, y};
}

bool SdlEventSource::mouse_focus() { return SDL_GetMouseFocus() != nullptr; }

bool SdlEventSource::key_held(std::int32_t key) {
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  const SDL_Scancode code = SDL_GetScancodeFromKey(key);
  // The state array is indexed by scancode. A key that the current layout lacks maps to scancode 0
  // and reads as not held.
  return state && code > 0 && code < count && state[code] != 0;
}

int SdlEventSource::joystick_count() {
  if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return 0;
  const int count = SDL_NumJoysticks();
  // SDL reports an error as a negative number, which counts here as no joystick.
  return count < 0 ? 0 : count;
}

std::unique_ptr<Joystick> SdlEventSource::open_joystick(int index) {
  if (index < 0 || index >= joystick_count()) return nullptr;
  auto stick = std::make_unique<SdlJoystick>(index);
  // The constructor has already tried to open the device; a failed open shows up here and gives
  // null instead of a dead joystick.
  if (!stick->get_init()) return nullptr;
  return stick;
}

void push_music_end_event(int channel_pair) {
  const Uint32 type = music_end_event_type();
  // SDL_RegisterEvents returns this value when no event type is left; the music end then goes
  // unreported.
  if (type == static_cast<Uint32>(-1)) return;
  SDL_Event event{};
  event.type = type;
  // The pair travels in the user event's code field, where poll reads it back.
  event.user.code = channel_pair;
  SDL_PushEvent(&event);
}

}  // namespace qv::engine
