#pragma once
// Starting and stopping the platform (SDL2 and its image, mixer and
// TrueType libraries), the window and its scaling.
//
// The 240x160 picture is uploaded once a frame to a streaming texture and
// scaled, nearest pixel, to fill the window.

#include <functional>
#include <string>

#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"

namespace qv::engine {

// The audio mixer's parameters, set by init() for the sound controller,
// which opens the mixer with them.
struct MixerParams {
  int frequency = 44100;
  std::uint16_t format = 0x8010;  // AUDIO_S16SYS: signed 16-bit samples
  int channels = 2;
  int chunk_size = 512;  // 128 * 2^n sample frames, n the sound_buffer_size setting
};
const MixerParams& mixer_params();

// Sets the mixer parameters, starts video, events, timer, joystick and
// audio (a missing joystick or audio device only logs a warning) and
// TrueType text; logs "Engine Init Completed". Throws PlatformError when
// video cannot start.
void init();
// Starts the platform subsystems only.
void simple_init();

// Called first by terminate(): the settings file is written here.
void set_on_end(std::function<void()> on_end);

// Stand-alone (the default): terminate() ends the process. The editor's
// preview and tests turn it off, so terminate() returns.
void set_standalone(bool standalone);
bool is_standalone();

// Runs on_end; stops the music and closes the mixer when it was opened;
// closes the window and shuts every platform subsystem down; then, when
// stand-alone, ends the process (exit status 1 after a crash, else 0).
void terminate(bool crash = false);

void set_icon(const Surface& image);
void set_title(const std::string& text);
// The caption last set (kept when the window closes).
const std::string& get_title();

// With init set, or before any window exists: (240 k, 160 k), k the
// screen_size setting held within 1..5; otherwise the window's size.
Size get_screensize(bool init = false);
// Creates (or re-creates) the window at the size, full screen when the
// fullscreen setting is on; a window that cannot be made full screen is
// made plain, with the logged advice. Throws PlatformError when no window
// can be made.
void build_display(Size size);
bool display_open();
// The size of the window, (0, 0) without one.
Size get_screen_size();
// Uploads the picture and scales it into the window at the size.
void push_display(const Surface& surface, Size size);
// What push_display drew into the window, read back (call it before
// update_display); an empty surface without a window.
Surface read_display();
// Presents what the frame changed in the window: nothing for a frame like
// the one before.
void update_display();
// The window system lost what the window shows (it was uncovered or
// resized): the next frame is sent whole.
void invalidate_display();
void remove_display();

}  // namespace qv::engine
