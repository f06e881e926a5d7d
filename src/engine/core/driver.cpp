/*
 * Runs the game one frame at a time. start() brings up the platform layer and the window, then
 * run() builds a FrameLoop and calls run_frame() until it answers false. In a frame the raw events
 * go through the input manager, and the resulting button goes to the state machine. The surface
 * that comes back is kept in surface_, which is then displayed and saved by the screenshot keys.
 * An exception from the stack switches to crash mode, where a message replaces the stack update
 * until a soft reset clears it. The preview loop shares the sound, input and screenshot steps but
 * has no crash mode or soft reset.
 */
#include "engine/core/driver.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <system_error>
#include <utility>

#include "engine/core/exception_text.h"
#include "engine/core/input_manager.h"
#include "engine/core/logger.h"
#include "engine/core/memory_objects.h"
#include "engine/core/script_watchdog.h"
#include "engine/core/settings.h"
#include "engine/core/state.h"
#include "engine/core/state_context.h"
#include "engine/core/state_machine.h"
#include "engine/platform/engine.h"
#include "engine/platform/events.h"
#include "engine/platform/surface_ops.h"
#include "engine/sound/sound_thread.h"
#include "utilities/constants.h"
#include "utilities/file_utils.h"
#include "utilities/logging.h"

namespace qv::driver {

namespace {

constexpr std::string_view kTitleStart = "title_start";
constexpr std::string_view kScreenshotDir = "screenshots";

// The sound controller starts each run of a loop afresh, with the volumes
// of the settings.
void reset_sound() {
  SoundController& sound = get_sound_thread();
  sound.reset();
  sound.set_music_volume(settings().get(setting::music_volume));
  sound.set_sfx_volume(settings().get(setting::sound_volume));
}

void update_sound(const std::vector<engine::RawEvent>& raw_events) { get_sound_thread().update(raw_events); }

void run_step(const std::function<void()>& step) {
  // Calling an empty std::function throws std::bad_function_call, so steps left unset are filtered
  // out here.
  if (step) step();
}

// A decimal fraction as the timing lines write it: the shortest text that
// reads back the same, always with a fractional part ("20.0", "23.4518").
std::string decimal_text(double value) {
  std::string text = fmt::format("{}", value);
  // The search also finds the exponent of "1e+20" and the n of "nan" and "inf", which must not
  // gain a fraction; a plain "20" becomes "20.0".
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
  return text;
}

void print_line(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  // Flushed line by line: a piped stdout is usually buffered in blocks, and std::_Exit in
  // run_frame() need not write out what is left.
  std::fflush(stdout);
}

// Saves the surface under a stamped name; a name already taken (two
// pictures within one microsecond) moves the stamp on, so no picture is
// overwritten.
void save_stamped(const Surface& surface, std::string_view extension) {
  auto now = std::chrono::system_clock::now();
  std::filesystem::path file;
  for (;;) {
    file = std::filesystem::path(kScreenshotDir) / fmt::format("QV_{}.{}", screenshot_stamp(now), extension);
    std::error_code ec;
    // With an error code exists() answers false on failure instead of throwing, so a folder that
    // cannot be examined ends the search and the save is tried anyway.
    if (!std::filesystem::exists(file, ec)) break;
    now += std::chrono::microseconds(1);
  }
  try {
    engine::save_surface(surface, file);
  } catch (const std::exception& e) {
    QV_ERROR("Could not save screenshot {}: {}", file.string(), e.what());
  }
}

void make_screenshot_dir() {
  std::error_code ec;
  std::filesystem::create_directories(kScreenshotDir, ec);
  // A folder that already exists is no error for create_directories, so ec is set only when the
  // folder could not be made.
  if (ec) QV_ERROR("Could not create folder {}: {}", kScreenshotDir, ec.message());
}

std::string trim(std::string_view text) {
  constexpr std::string_view blanks = " \t\n\r\f\v";
  const std::size_t first = text.find_first_not_of(blanks);
  // Blank text leaves here, so below at least one character is kept and last is never before
  // first: "  12 " gives first 2, last 3 and a substring of length 2.
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(blanks);
  return std::string(text.substr(first, last - first + 1));
}

// Divides as a double to keep the fraction of a second, which the countdown needs for rounding up.
double engine_seconds() { return static_cast<double>(engine::get_true_time()) / 1000.0; }

}  // namespace

// --- start ---------------------------------------------------------------

void start(std::string_view title, bool from_editor, const DrawingSetup& drawing) {
  if (from_editor) engine::set_standalone(false);
  engine::init();
  try {
    engine::set_icon(engine::image_load("favicon.ico"));
  } catch (const std::exception& e) {
    // A missing icon leaves the platform's default; it is no reason to stop.
    QV_WARNING("Could not load the window icon: {}", e.what());
  }
  run_step(drawing.load_images);
  run_step(drawing.load_fonts);
  run_step(drawing.reset_counters);
  // The cache of prepared battle animations is set up here once the combat
  // subsystem provides it.
  engine::build_display(engine::get_screensize(true));
  engine::update_time();
  engine::set_title(fmt::format("{} - v{}", title, VERSION));
  print_line(fmt::format("Version: {}", VERSION));
}

// --- soft reset, frame rate ----------------------------------------------

bool check_soft_reset(StateContext& game, const InputManager& input) {
  // An empty stack has no top state and counts as being away from the title, so the chord works
  // there too.
  const State* top = game.state().current_state();
  return (!top || top->name() != kTitleStart) && input.is_pressed("SELECT") && input.is_pressed("BACK") &&
         input.is_pressed("START");
}

void draw_soft_reset(const OverlayTextDrawer& draw_text, Surface& surface, int remaining_seconds) {
  // On the 240x160 picture the number starts at (116, 76).
  draw_text(surface, "chapter-yellow", std::to_string(remaining_seconds),
                    {surface.get_width() / 2 - 4, surface.get_height() / 2 - 4});
}

FpsReading fps_reading(const FrameHistory& history) {
  std::int64_t sum = 0;
  std::int64_t worst = 0;
  for (std::int64_t ms : history) {
    sum += ms;
    worst = std::max(worst, ms);
  }
  // A positive sum means at least one entry above 0, so worst is at least 1 and both divisions
  // below are defined.
  if (sum <= 0) return {"--", "--"};
  // Entries 16, 17 and 40 sum to 73 ms: 3 / 0.073 is 41.09, shown as "41", and the worst is 1000 /
  // 40 = "25". A frame longer than a second gives a worst rate of "0".
  const auto average = static_cast<std::int64_t>(static_cast<double>(history.size()) / (sum / 1000.0));
  return {std::to_string(average), std::to_string(1000 / worst)};
}

void draw_fps(const OverlayTextDrawer& draw_text, Surface& surface, const FrameHistory& history) {
  const FpsReading reading = fps_reading(history);
  // On the 240-pixel-wide picture x is 220 and the patch is 22 pixels wide, starting at 218. It is
  // filled before the text, which it would otherwise cover.
  const int x = surface.get_width() - 20;
  // The readings stand on a dark patch of their own: the screen's corner
  // often holds text (the map's objective box), which would run into them.
  engine::fill(surface, FPS_BACKING, engine::Rect{x - 2, 0, surface.get_width() - x + 2, FPS_BACKING_HEIGHT});
  draw_text(surface, "small-white", reading.average, {x, 0});
  draw_text(surface, "small-white", reading.worst, {x, 12});
}

// --- screenshots ---------------------------------------------------------

std::string screenshot_stamp(std::chrono::system_clock::time_point now) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // Only the part below one second is kept, since the formatted local time stops at whole seconds.
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() %
                      1000000;
  std::string stamp = fmt::format("{:%Y-%m-%d_%H.%M.%S}", local);
  // The remainder takes the sign of the time, so it is negative before 1970; adding a million
  // turns -250000 into 750000.
  if (micros != 0) stamp += fmt::format(".{:06d}", micros < 0 ? micros + 1000000 : micros);
  return stamp;
}

void ScreenshotKeys::save_screenshot(const std::vector<engine::RawEvent>& raw_events, const Surface& surface) {
  const std::int32_t backquote = engine::key_code("`");
  const std::int32_t f12 = engine::key_code("f12");
  for (const engine::RawEvent& event : raw_events) {
    if (event.type == engine::EventKind::KEYDOWN && event.key == backquote) {
      recording_ = true;
      // The folder is made when the key goes down, not for each recorded frame.
      make_screenshot_dir();
    } else if (event.type == engine::EventKind::KEYUP && event.key == backquote) {
      recording_ = false;
    } else if (event.type == engine::EventKind::KEYDOWN && event.key == f12) {
      make_screenshot_dir();
      save_stamped(surface, "png");
    }
  }
  // Tested after all events, so a frame yields at most one recorded picture, and a press and
  // release arriving in the same batch yield none. The flag outlives the call, which keeps the
  // recording going in frames without key events.
  if (recording_) save_stamped(surface, "bmp");
}

// --- profiling -----------------------------------------------------------

Profiling read_profiling_from_env() {
  Profiling result;
  // Only the variable's presence counts: even "0" or an empty value turns profiling on.
  result.on = std::getenv("QV_PROFILE") != nullptr;
  // A threshold alone does not turn profiling on; it only sets the limit or, when malformed, turns
  // profiling off.
  if (const char* threshold = std::getenv("QV_PROFILE_THRESHOLD")) {
    const std::string text = threshold;
    char* end = nullptr;
    // strtod skips leading blanks itself and leaves end at the first character it could not use,
    // so " 5 " is accepted once the rest is trimmed, while "5ms" leaves "ms" and is refused. end
    // points into text, which has to outlive it.
    const double value = std::strtod(text.c_str(), &end);
    const std::string rest = trim(std::string_view(end));
    if (text.empty() || end == text.c_str() || !rest.empty()) {
      print_line(fmt::format("could not parse {} as float", text));
      result.on = false;
    } else {
      result.threshold = value;
    }
  }
  return result;
}

std::optional<std::string> read_probe_state_from_env() {
  const char* name = std::getenv("QV_PROBE_STATE");
  // A variable that is set but empty counts as unset.
  if (!name || !*name) return std::nullopt;
  return std::string(name);
}

std::optional<std::string> profiling_line(const Profiling& profile, double elapsed_ms) {
  // The limit itself does not count as longer: with a threshold of 20, a frame of 20 ms prints
  // nothing and one of 23.4518 ms prints "Engine took longer than 20.0ms: 23.4518".
  if (!profile.on || !(elapsed_ms > profile.threshold)) return std::nullopt;
  if (profile.threshold != 0.0)
    return fmt::format("Engine took longer than {}ms: {}", decimal_text(profile.threshold),
                       decimal_text(elapsed_ms));
  return "Engine took: " + decimal_text(elapsed_ms);
}

// --- crash screen --------------------------------------------------------

std::string crash_message(std::string_view error_text) {
  std::string log_dir;
  try {
    log_dir = get_log_dir().string();
  } catch (const std::exception&) {
    // No log folder: the line names none.
  }
  return fmt::format(
      "Game crashed with exception:\n{}\nPlease press either the **SELECT** or **BACK** keys to open the log "
      "file. Please send the contents of the log file to the game developer to resolve this issue.\nLogs can be "
      "found in **{}**",
      trim(error_text), log_dir);
}

// --- the frame loop ------------------------------------------------------

FrameLoop::FrameLoop(StateContext& game, FrameLoopSeams seams)
    : game_(game),
      input_(get_input_manager()),
      seams_(std::move(seams)),
      surface_(engine::create_surface({WINWIDTH, WINHEIGHT})) {
  run_step(seams_.reset_counters);
  reset_sound();
  // A script that runs long still sees the window's close and the quit key.
  script_watchdog().set_quit_probe(engine::quit_probe());
}

bool FrameLoop::run_frame() {
  // Taken before anything else, so the profiling time covers input, update, sound and display.
  const auto frame_start = std::chrono::steady_clock::now();

  engine::update_time();
  // A full history moves its entries along in place: a deque's push and pop
  // would allocate and free a block every few dozen frames.
  if (history_.size() >= static_cast<std::size_t>(FPS) && !history_.empty()) {
    // With room for three entries, 16, 17, 18 becomes 17, 18, 18, and the last slot then takes the
    // new duration.
    std::move(std::next(history_.begin()), history_.end(), history_.begin());
    history_.back() = engine::get_delta();
  } else {
    history_.push_back(engine::get_delta());
  }
  while (history_.size() > static_cast<std::size_t>(FPS)) history_.pop_front();

  // The end of the program leaves before any update or drawing, so the state stack does not see
  // this last frame.
  if (!engine::get_events()) return false;
  const std::vector<engine::RawEvent>& raw_events = engine::events();
  // Has to come before the soft-reset check and the crash screen, which both read key states from
  // this same input manager.
  const std::optional<std::string> event = input_.process_input(raw_events);

  // A fired reset ends the frame here but not the loop: sound, display and play time are all
  // skipped until the next frame.
  if (!soft_reset_step()) return true;

  if (crash_mode_) {
    crash_screen_step();
  } else {
    update_stack(event);
  }

  // Sounds the model asked for this frame play before the sound update.
  game_.play_cues();
  update_sound(raw_events);
  engine::push_display(surface_, engine::get_screen_size());
  // Saves surface_, the picture before it is scaled into the window.
  screenshots_.save_screenshot(raw_events, surface_);
  engine::update_display();
  // Placed after update_display() so the probed state has been presented. std::_Exit leaves at
  // once, without running destructors or atexit handlers.
  if (seams_.probe_state && game_.state().current() == seams_.probe_state) std::_Exit(42);

  const Profiling& profile = seams_.profiling;
  if (profile.on) {
    // Measured before clock_.tick(), so time spent there is not counted as work of the frame.
    const double elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frame_start).count();
    if (std::optional<std::string> line = profiling_line(profile, elapsed)) print_line(*line);
  }

  // Reached in crash mode as well, so play time goes on counting while the message is shown.
  game_.add_playtime(clock_.tick());
  return true;
}

bool FrameLoop::soft_reset_step() {
  // Letting go of any one of the three keys forgets the start time, so the hold must be unbroken.
  if (!check_soft_reset(game_, input_)) {
    soft_reset_start_.reset();
    return true;
  }
  const double now = engine_seconds();
  // Set only on the first frame of the hold. A chord begun at 10.0 is still waiting at 12.9 and
  // fires at 13.0.
  if (!soft_reset_start_) soft_reset_start_ = now;
  if (now - *soft_reset_start_ < SOFT_RESET_TIME) return true;
  fire_soft_reset();
  return false;
}

void FrameLoop::fire_soft_reset() {
  soft_reset_start_.reset();
  const bool from_crash = crash_mode_;
  // Cleared before the state machine runs below, because a failure there may set it again; the
  // copy in from_crash still tells which path to take.
  crash_mode_ = false;
  // The game's memory is emptied on both paths, and before the state machine runs, so the last run
  // of the old top state already finds it empty.
  game_.memory() = Value::dict();
  game_.memory_objects().clear();
  if (from_crash) {
    // The screens on the stack have failed: none of their hooks runs again.
    // The stack is replaced by a fresh title screen at once.
    game_.state().restore(Value::tuple({Value::list({Value(kTitleStart)}), Value::list()}));
    return;
  }
  game_.state().change(kTitleStart);
  // The top state runs one last time (and its end), then the fresh title
  // screen is pushed.
  try {
    // The result is dropped, since run_frame() ends this frame without displaying anything.
    game_.state().update({}, surface_);
  } catch (...) {
    enter_crash_mode(std::current_exception());
  }
}

void FrameLoop::crash_screen_step() {
  engine::write_system_msg(surface_, crash_message_);
  // Reacts to the press and not to the hold, so keeping the key down does not open the file again
  // every frame. Without a log file the key does nothing.
  if (input_.just_pressed("SELECT") || input_.just_pressed("BACK")) {
    if (std::optional<std::filesystem::path> log_file = get_log_fname()) seams_.file_opener(*log_file);
  }
}

void FrameLoop::update_stack(const std::optional<std::string>& event) {
  try {
    StateMachine::UpdateResult result = game_.state().update(event.value_or(""), surface_);
    surface_ = result.surface;
    // A repeat runs the stack again within the same frame. These passes get no event, so one
    // button press is not handled twice.
    while (result.repeat) {
      result = game_.state().update({}, surface_);
      surface_ = result.surface;
    }
    // Both overlays go on top of the finished picture, so they also appear in screenshots. They
    // are drawn inside the try block: an error in the text drawer ends in crash mode like one from
    // a state.
    if (settings().is_on(setting::display_fps)) draw_fps(seams_.overlay_text, surface_, history_);
    if (soft_reset_start_) {
      const double remaining = SOFT_RESET_TIME - (engine_seconds() - *soft_reset_start_);
      // Rounded up, so the count starts at 3 and shows 1 during the last second: after 0.5 seconds
      // held, 2.5 remain and "3" is drawn.
      draw_soft_reset(seams_.overlay_text, surface_, static_cast<int>(std::ceil(remaining)));
    }
  } catch (...) {
    ScriptWatchdog& watchdog = script_watchdog();
    if (watchdog.stopped_for_quit()) {
      // The player closed the game while a script ran: the quit still waits
      // among the raw events and ends the loop at the next frame.
      watchdog.clear_stopped_for_quit();
      log_message(LogLevel::Warning, "driver",
                  fmt::format("A script was stopped to close the game: {}", exception_message(std::current_exception())));
      return;
    }
    enter_crash_mode(std::current_exception());
  }
}

void FrameLoop::enter_crash_mode(const std::exception_ptr& error) {
  // Logged first, because in debug mode the function leaves by throwing.
  log_message(LogLevel::Error, "driver", "Game crashed with exception.", exception_traceback(error));
  crash_message_ = crash_message(exception_message(error));
  crash_mode_ = true;
  // The message and the flag are already set here, so crash_text() and crash_mode() describe the
  // failure even when the error is raised to the caller.
  if (engine::platform_settings().debug()) std::rethrow_exception(error);
}

void run(StateContext& game, FrameLoopSeams seams) {
  FrameLoop loop(game, std::move(seams));
  while (loop.run_frame()) {
  }
}

// --- preview loop ----------------------------------------------------------

void run_in_isolation(PreviewObject& object) {
  reset_sound();
  Surface surface = engine::create_surface({WINWIDTH, WINHEIGHT});
  engine::Clock clock;
  ScreenshotKeys screenshots;
  InputManager& input = get_input_manager();
  for (;;) {
    engine::update_time();
    if (!engine::get_events()) return;
    const std::vector<engine::RawEvent>& raw_events = engine::events();
    const std::optional<std::string> event = input.process_input(raw_events);
    // Nothing is caught in this loop: an exception from the object leaves run_in_isolation().
    object.take_input(event.value_or(""));
    object.update();
    // The object may hand back a different surface, which is then displayed and passed to it again
    // in the next frame.
    surface = object.draw(surface);
    update_sound(raw_events);
    engine::push_display(surface, engine::get_screen_size());
    screenshots.save_screenshot(raw_events, surface);
    engine::update_display();
    clock.tick();
  }
}

}  // namespace qv::driver
