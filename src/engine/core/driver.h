#pragma once
// The frame loop: opens the window for a loaded project, then runs the
// game one frame at a time at 60 frames a second. Each frame reads the raw
// events, turns them into at most one logical button, lets the state stack
// update and draw, updates sound, scales the 240x160 picture into the
// window, takes screenshots and adds the frame's duration to the play time.
//
// It also owns the soft reset (SELECT, BACK and START held for 3 seconds
// outside "title_start" return to the title), the crash screen that
// replaces the picture when a screen fails with the debug setting off, the
// frame-rate display and the per-frame timing printout ("QV_PROFILE").

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/overlay_text.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/raw_event.h"
#include "engine/platform/surface.h"
#include "utilities/file_utils.h"

namespace qv {

class StateContext;
class InputManager;

namespace driver {

// What opening the window prepares for drawing, handed in by start-up from
// the drawing library above this one: the engine images are read, then the
// fonts made, then the shared frame counters reset. The frame loop resets
// the counters again before its first frame. An empty step is skipped.
struct DrawingSetup {
  std::function<void()> load_images;
  std::function<void()> load_fonts;
  std::function<void()> reset_counters;
};

// Starts the platform layer and opens the window: the window icon
// "favicon.ico", the drawing set-up, the display at the initial screen
// size, one advance of the frame time, the caption "<title> - v<VERSION>",
// and "Version: <VERSION>" on the console. With from_editor the platform
// is not stand-alone, so closing the window ends the loop instead of the
// process.
void start(std::string_view title, bool from_editor = false, const DrawingSetup& drawing = {});

// True when the top state is not "title_start" and SELECT, BACK and START
// are all held.
bool check_soft_reset(StateContext& game, const InputManager& input);

// The seconds the soft-reset chord must be held.
inline constexpr double SOFT_RESET_TIME = 3.0;

// The countdown number in font "chapter-yellow" with its top-left corner at
// (width / 2 - 4, height / 2 - 4).
void draw_soft_reset(const OverlayTextDrawer& draw_text, Surface& surface, int remaining_seconds);

// The frame durations (milliseconds) of the last FPS frames.
using FrameHistory = std::deque<std::int64_t>;

// The average and the worst frame rate of the history as drawn: the number
// of entries over the sum in seconds, cut to a whole number, and 1000
// integer-divided by the largest entry; both "--" when the sum is 0.
struct FpsReading {
  std::string average;
  std::string worst;
};
FpsReading fps_reading(const FrameHistory& history);

// Both rates in font "small-white" at (width - 20, 0) and (width - 20, 12),
// on a dark patch of FPS_BACKING from x width - 22 to the right edge and
// FPS_BACKING_HEIGHT pixels down.
inline constexpr engine::Color FPS_BACKING{16, 16, 24, 255};
inline constexpr int FPS_BACKING_HEIGHT = 24;
void draw_fps(const OverlayTextDrawer& draw_text, Surface& surface, const FrameHistory& history);

// The placeholder of screenshot names: "YYYY-MM-DD_HH.MM.SS" in local time,
// then "." and the six-digit microseconds unless they are exactly 0.
std::string screenshot_stamp(std::chrono::system_clock::time_point now);

// The screenshot keys of one loop.
class ScreenshotKeys {
 public:
  // For each raw event in order: backquote down turns recording on,
  // backquote up turns it off, F12 down saves the surface as
  // "screenshots/QV_<stamp>.png"; then, while recording, the surface is
  // saved as "screenshots/QV_<stamp>.bmp". The folder is made when missing.
  // A file that cannot be written is logged, never raised.
  void save_screenshot(const std::vector<engine::RawEvent>& raw_events, const Surface& surface);
  // Whether the backquote key is held for recording.
  bool recording() const { return recording_; }

 private:
  bool recording_ = false;
};

// The per-frame timing printout, fixed once from the environment: on when
// "QV_PROFILE" exists; "QV_PROFILE_THRESHOLD", when it exists, is the
// threshold in milliseconds (default 0), and a value that is not a number
// prints "could not parse <value> as float" and turns profiling off.
struct Profiling {
  bool on = false;
  double threshold = 0.0;
};
Profiling read_profiling_from_env();
// The line printed for a frame that took `elapsed_ms`, or nothing when
// profiling is off or the frame was not longer than the threshold.
std::optional<std::string> profiling_line(const Profiling& profile, double elapsed_ms);

// The state at whose first presented frame the process ends (status 42),
// from "QV_PROBE_STATE"; nothing when it is unset. The start-up timing
// script measures the start up to that frame.
std::optional<std::string> read_probe_state_from_env();

// Opens a file with the desktop's default program; the crash screen opens
// the log file with it.
using FileOpener = std::function<bool(const std::filesystem::path&)>;

// What a frame loop takes from outside. The defaults serve the program;
// start-up hands in the drawing library's counter reset, tests hand in
// recorders.
struct FrameLoopSeams {
  // Resets the shared frame counters before the first frame (none: skipped).
  std::function<void()> reset_counters;
  // Draws the frame rate and the soft-reset countdown.
  OverlayTextDrawer overlay_text = stand_in_overlay_text;
  // Opens the log file from the crash screen.
  FileOpener file_opener = startfile;
  // The per-frame timing printout, fixed from the environment.
  Profiling profiling = read_profiling_from_env();
  std::optional<std::string> probe_state = read_probe_state_from_env();
};

// The crash screen's four lines for an error text.
std::string crash_message(std::string_view error_text);

// One run of the frame loop, a frame at a time. run() makes one and calls
// run_frame() until it answers false; tests step it frame by frame. The
// loop reaches the game only through its StateContext.
class FrameLoop {
 public:
  // The set-up before the first frame: resets the shared frame counters,
  // the sound controller and its volumes from the settings, makes the frame
  // surface, the frame clock and the empty history; gets the input manager.
  explicit FrameLoop(StateContext& game, FrameLoopSeams seams = {});

  // One frame; false when the platform layer reports the end of the
  // program. With the debug setting on, an error of a screen is raised.
  bool run_frame();

  const Surface& surface() const { return surface_; }
  const FrameHistory& history() const { return history_; }
  bool crash_mode() const { return crash_mode_; }
  const std::string& crash_text() const { return crash_message_; }
  // When the soft-reset chord began to be held (seconds of the engine
  // clock), or nothing.
  std::optional<double> soft_reset_start() const { return soft_reset_start_; }
  bool screenshot_recording() const { return screenshots_.recording(); }
  const Profiling& profiling() const { return seams_.profiling; }
  void set_profiling(Profiling profiling) { seams_.profiling = profiling; }

 private:
  // Steps 5 to 7 of a frame; false when a soft reset fired (the rest of
  // the frame is skipped).
  bool soft_reset_step();
  void fire_soft_reset();
  void crash_screen_step();
  void update_stack(const std::optional<std::string>& event);
  void enter_crash_mode(const std::exception_ptr& error);

  StateContext& game_;
  InputManager& input_;
  FrameLoopSeams seams_;
  Surface surface_;
  engine::Clock clock_;
  FrameHistory history_;
  ScreenshotKeys screenshots_;
  bool crash_mode_ = false;
  std::string crash_message_;
  std::optional<double> soft_reset_start_;
};

// Runs the frame loop until the platform layer reports the end of the
// program (in a stand-alone run the process ends there). With the debug
// setting on, an error of a screen is raised out of here.
void run(StateContext& game, FrameLoopSeams seams = {});

// An object shown by the preview loop.
class PreviewObject {
 public:
  virtual ~PreviewObject() = default;
  virtual void take_input(std::string_view event) = 0;
  virtual void update() = 0;
  virtual Surface draw(Surface surface) = 0;
};

// The preview loop for project-editing tools: each frame the object takes
// the input, updates and draws; sound, display and screenshots as in the
// frame loop; no soft reset, crash screen, frame rate, profiling or play
// time. Returns when the platform layer reports the end of the program.
void run_in_isolation(PreviewObject& object);

}  // namespace driver
}  // namespace qv
