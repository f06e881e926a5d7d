// Scenario tests of the frame loop: the real loop, stepped a frame at a time
// with the hand-stepped clock and scripted key presses.

#include "engine/core/driver.h"

#include <SDL_keycode.h>

#include <cstdlib>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/input_manager.h"
#include "engine/core/logger.h"
#include "engine/core/memory_objects.h"
#include "engine/core/overlay_text.h"
#include "engine/core/settings.h"
#include "engine/core/state.h"
#include "engine/game/game_state.h"
#include "engine/platform/surface_ops.h"
#include "engine/sound/sound_thread.h"
#include "harness/fake_mixer.h"
#include "harness/log_capture.h"
#include "harness/platform_fixture.h"
#include "harness/test_support.h"
#include "utilities/logging.h"

namespace qv {
namespace {

using engine::RawEvent;
namespace fs = std::filesystem;

// Hook calls of the test screens, shared by every instance.
struct ScreenLog {
  // Counted before FailingScreen throws, so a failed update is included.
  int updates = 0;
  int ends = 0;
  int finishes = 0;
};
// Global because the state registry creates the screens and the tests hold no pointer to them.
// SetUp zeroes it for each test.
ScreenLog screen_log;

// A screen that only counts its hooks ("free").
class QuietScreen : public State {
 public:
  using State::State;
  HookResult update() override {
    ++screen_log.updates;
    return HookResult::None;
  }
  void end() override { ++screen_log.ends; }
  void finish() override { ++screen_log.finishes; }
};

// A screen whose every update fails ("move"); its end and finish count.
class FailingScreen : public QuietScreen {
 public:
  using QuietScreen::QuietScreen;
  HookResult update() override {
    ++screen_log.updates;
    // The blanks and the newline around the message let the crash test tell the trimmed text on
    // the screen from the untouched text in the log.
    throw std::runtime_error("  the screen broke \n");
  }
};

// One call of the overlay text seam, recorded instead of drawn.
struct DrawnText {
  std::string font;
  std::string text;
  engine::Point pos;
};

// Runs a real FrameLoop on the shared game object, with its outside effects replaced by seams that
// record into `opened` and `drawn`. Tests queue raw events, step one frame and inspect the state
// stack, the shared screen log and these recordings. What SetUp changes globally, such as the
// registry and the sound controller, is put back in TearDown.
class FrameLoopTest : public test::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    folder = std::make_unique<test::ScenarioFolder>();
    reset_settings();
    // With debug off a screen's exception leads to the crash screen; with it on, the exception
    // leaves driver::run().
    settings->debug_on = false;
    screen_log = {};

    // A copy, taken before the two test screens are registered, so TearDown can restore the real
    // classes. Registration comes before start_game(), so the game starts with the test screens in
    // place.
    saved_registry = game().state_registry();
    game().state_registry().register_class<QuietScreen>("FreeState");
    game().state_registry().register_class<FailingScreen>("MoveState");
    game().start_game();

    // Clears key state left by an earlier test, which could otherwise count as part of a chord or
    // a fresh press.
    get_input_manager().update();
    get_input_manager().reset_keys_pressed();
    seams.file_opener = [this](const fs::path& path) {
      opened.push_back(path);
      return true;
    };
    // Starts with profiling off; the profiling tests switch it on through set_profiling().
    seams.profiling = {};
    seams.overlay_text = [this](Surface&, std::string_view font, std::string_view text, engine::Point pos) {
      drawn.push_back({std::string(font), std::string(text), pos});
    };
    // A controller over a mixer that plays nothing, so the loop's sound
    // steps run without an audio device.
    saved_sound = replace_sound_thread(
        init_sound_thread({[] { return std::make_unique<test::FakeMixer>(); }, nullptr, nullptr}));
    // Qualified because the fixture's own `settings` member hides the function. The setting (0.5)
    // and the controller (0.0) differ on purpose: the volume test runs no frame, so it passes only
    // if building the loop below copies the setting across.
    qv::settings().set(setting::music_volume, 0.5);
    get_sound_thread().set_music_volume(0.0);
    loop = std::make_unique<driver::FrameLoop>(game(), seams);
  }

  void TearDown() override {
    // The loop goes first, while the game, the sound controller and the recordings its seams write
    // to still exist. The log capture likewise goes before logging shuts down.
    loop.reset();
    replace_sound_thread(std::move(saved_sound));
    log_capture.reset();
    if (logger_started) shutdown_logging();
    game().state_registry() = saved_registry;
    game().clear();
    get_input_manager().reset_keys_pressed();
    folder.reset();
    reset_settings();
    PlatformFixture::TearDown();
  }

  // Runs one frame of the loop with these raw events.
  bool frame(std::vector<RawEvent> raw = {}) {
    // Each call queues one batch and runs one frame, so the two stay in step. An empty batch is a
    // frame without new input; keys pressed earlier stay down until a key_up.
    events->queue_frame(std::move(raw));
    return loop->run_frame();
  }

  // Pushes a screen on the title and lets it become the top.
  void enter(const std::string& name) {
    // change() takes effect over later frames: the first frame after it makes the switch, and the
    // next one runs the new screen's update.
    frame();
    game().state().change(name);
    frame();
    frame();
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_EQ(game().state().current(), name);
  }

  static std::vector<RawEvent> press_chord() {
    // All three keys go down in the same frame, so the chord begins in that frame. In these tests
    // x acts as SELECT and z as BACK.
    return {RawEvent::key_down(SDLK_x), RawEvent::key_down(SDLK_z), RawEvent::key_down(SDLK_s)};
  }

  // Moves the engine clock to `ms` after the moment the chord began.
  void at_chord_time(std::int64_t ms) {
    ASSERT_TRUE(loop->soft_reset_start().has_value());
    // The start is kept in seconds and the clock in milliseconds. Adding 0.5 rounds to the nearest
    // one, so a product of 1015.9999 becomes 1016 and not 1015. The time is absolute, so repeated
    // calls do not add up.
    clock->set(static_cast<std::int64_t>(*loop->soft_reset_start() * 1000.0 + 0.5) + ms);
  }

  std::vector<fs::path> screenshots(const std::string& extension) const {
    std::vector<fs::path> found;
    // Iterating a folder that does not exist would throw, so no folder counts as no screenshots.
    // The iterator's order is unspecified, so callers shouldn't rely on it.
    if (!fs::exists(*folder / "screenshots")) return found;
    for (const auto& entry : fs::directory_iterator(*folder / "screenshots"))
      if (entry.path().extension() == extension) found.push_back(entry.path());
    return found;
  }

  std::unique_ptr<test::ScenarioFolder> folder;
  StateRegistry saved_registry;
  driver::FrameLoopSeams seams;
  std::unique_ptr<driver::FrameLoop> loop;
  std::vector<fs::path> opened;
  std::vector<DrawnText> drawn;
  std::unique_ptr<test::LogCapture> log_capture;
  // Set only by a test that called create_logger(), so TearDown shuts down logging only then.
  bool logger_started = false;
  std::unique_ptr<SoundController> saved_sound;
};

// The lines of console output that begin with the prefix.
std::vector<std::string> lines_starting(const std::string& out, const std::string& prefix) {
  std::vector<std::string> found;
  std::size_t pos = 0;
  while (pos < out.size()) {
    std::size_t end = out.find('\n', pos);
    // A last line without a newline runs to the end of the text; pos then passes the end and the
    // loop stops.
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(pos, end - pos);
    // Searching backwards from position 0 can match only at the start of the line.
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
    pos = end + 1;
  }
  return found;
}

TEST_F(FrameLoopTest, SoftResetNeedsTheChordHeldThreeSecondsOutsideTheTitle) {
  enter("free");
  // One value and one live object are planted so that the reset can be seen to clear both stores.
  game().memory().set_item("next_state", "free");
  game().memory_objects().set("option_menu", std::make_shared<int>(7));

  // Held 2.9 s, then BACK released: the reset is called off.
  frame(press_chord());
  at_chord_time(500);
  // The recordings pile up over frames, so they are emptied to look at the next frame alone.
  drawn.clear();
  frame();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].font, "chapter-yellow");
  // The countdown shows the seconds left, rounded up: 3 - 0.5 = 2.5 gives "3", and later 3 - 2.9 =
  // 0.1 gives "1".
  EXPECT_EQ(drawn[0].text, "3");
  EXPECT_EQ(drawn[0].pos, (engine::Point{116, 76}));
  at_chord_time(2900);
  drawn.clear();
  frame();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].text, "1");
  frame({RawEvent::key_up(SDLK_z)});
  EXPECT_FALSE(loop->soft_reset_start().has_value());
  EXPECT_EQ(game().state().current(), "free");

  // Held again: a new 3 seconds starts.
  frame({RawEvent::key_down(SDLK_z)});
  at_chord_time(2999);
  frame();
  EXPECT_EQ(game().state().current(), "free");
  at_chord_time(3000);
  const std::int64_t playtime = game().playtime;
  const int updates = screen_log.updates;
  frame();

  // The reset puts a new title on top of the stack and the old entries are still there after this
  // frame.
  EXPECT_EQ(game().state().state_names(), (std::vector<std::string>{"title_start", "free", "title_start"}));
  EXPECT_EQ(game().memory(), Value::dict());
  EXPECT_TRUE(game().memory_objects().empty()) << "the live objects go with the values";
  EXPECT_EQ(game().playtime, playtime) << "the frame of the reset adds no play time";
  EXPECT_EQ(screen_log.updates, updates + 1) << "the old top runs one last time";
  EXPECT_EQ(screen_log.ends, 1);
  EXPECT_FALSE(loop->soft_reset_start().has_value());

  // On the title screen the chord does nothing however long it is held.
  frame();
  // The chord keys have not been released since the reset, so this is ten seconds of holding. The
  // stack size below shows that no further title was pushed.
  clock->advance(10000);
  frame();
  EXPECT_FALSE(loop->soft_reset_start().has_value());
  EXPECT_EQ(game().state().state_names().size(), 3u);
}

TEST_F(FrameLoopTest, SoundTakesItsVolumesFromTheSettingsBeforeTheFirstFrame) {
  EXPECT_EQ(get_sound_thread().get_music_volume(), 0.5);
  EXPECT_EQ(get_sound_thread().get_sfx_volume(), 0.3);
}

TEST_F(FrameLoopTest, DrawingSetupRunsAtWindowOpenAndBeforeTheFirstFrame) {
  std::vector<std::string> steps;
  const driver::DrawingSetup drawing{[&] { steps.push_back("images"); }, [&] { steps.push_back("fonts"); },
                                     [&] { steps.push_back("counters"); }};
  driver::FrameLoopSeams with_counters = seams;
  // Building a loop is enough to run the counter reset; no frame is stepped before the check.
  with_counters.reset_counters = drawing.reset_counters;
  driver::FrameLoop another(game(), with_counters);
  EXPECT_EQ(steps, std::vector<std::string>{"counters"});

  steps.clear();
  // Captured so that whatever start() prints stays out of the test output.
  testing::internal::CaptureStdout();
  driver::start("Drawn", true, drawing);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(steps, (std::vector<std::string>{"images", "fonts", "counters"}));
  events->queue_frame({RawEvent::quit()});
  EXPECT_FALSE(engine::get_events()) << "the window closes";
}

TEST_F(FrameLoopTest, PlayTimeGrowsByTheFrameClockTicks) {
  // Lets the loop settle its clock, so that time from before the first frame stays out of the
  // measured difference.
  frame();
  const std::int64_t before = game().playtime;
  frame();
  clock->advance(40);
  frame();
  // The plain frame adds 16 ms. The 40 ms moved by hand take the place of the next frame's usual
  // 16 instead of adding to them, which would give 72.
  EXPECT_EQ(game().playtime - before, 16 + 40);
}

TEST_F(FrameLoopTest, CrashScreenWithDebugOff) {
  ASSERT_TRUE(create_logger());
  logger_started = true;
  const std::optional<fs::path> log_file = get_log_fname();
  log_capture = std::make_unique<test::LogCapture>();
  // A reference to the live list, so lines logged by the crash below appear in it.
  const std::vector<test::LogCapture::Line>& lines = log_capture->lines();
  // The failing update runs inside enter(), whose own check still finds "move" on top: a crash
  // doesn't pop the failed screen.
  enter("move");

  EXPECT_TRUE(loop->crash_mode());
  const auto crash = std::find_if(lines.begin(), lines.end(),
                                  [](const test::LogCapture::Line& l) { return l.message == "Game crashed with exception."; });
  ASSERT_NE(crash, lines.end());
  EXPECT_EQ(crash->level, LogLevel::Error);
  // The traceback keeps the message's leading blanks, while the crash text below has them trimmed.
  EXPECT_NE(crash->traceback.find("std::runtime_error:   the screen broke"), std::string::npos);
  EXPECT_EQ(loop->crash_text(),
            "Game crashed with exception:\nthe screen broke\nPlease press either the **SELECT** or **BACK** keys "
            "to open the log file. Please send the contents of the log file to the game developer to resolve "
            "this issue.\nLogs can be found in **" +
                get_log_dir().string() + "**");

  // The crash screen replaces the picture; the stack is left alone.
  const int updates = screen_log.updates;
  frame();
  EXPECT_EQ(screen_log.updates, updates);
  int lit = 0;
  int green = 0;
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 240; ++x) {
      const engine::Color c = loop->surface().get_at(x, y);
      // Comparisons add as 0 or 1. `lit` counts every pixel that isn't black, and `green` those
      // with strong green and little red or blue.
      lit += c.r + c.g + c.b > 0;
      green += c.g > 128 && c.r < 64 && c.b < 64;
    }
  EXPECT_GT(lit, 100);
  EXPECT_GT(green, 10) << "the starred words are drawn in green";

  // SELECT (or BACK) opens the log file, once a press.
  frame({RawEvent::key_down(SDLK_x)});
  // x is still held here without a new press. The list checked below has two entries, one for x
  // and one for z, so this frame must not open the log again.
  frame();
  frame({RawEvent::key_up(SDLK_x)});
  frame({RawEvent::key_down(SDLK_z)});
  ASSERT_TRUE(log_file.has_value());
  EXPECT_EQ(opened, (std::vector<fs::path>{*log_file, *log_file}));
  // z is released so that all three keys of the chord go down afresh.
  frame({RawEvent::key_up(SDLK_z)});

  // A soft reset leaves the crash screen for a fresh title screen; the failed
  // screen runs none of its hooks again.
  const ScreenLog before = screen_log;
  frame(press_chord());
  at_chord_time(3000);
  frame();
  EXPECT_FALSE(loop->crash_mode());
  // Unlike a reset from a working screen, only the title is left, so the failed screen is gone
  // from the stack.
  EXPECT_EQ(game().state().state_names(), std::vector<std::string>{"title_start"});
  EXPECT_EQ(screen_log.updates, before.updates);
  EXPECT_EQ(screen_log.ends, before.ends);
  EXPECT_EQ(screen_log.finishes, before.finishes);
  // One more frame shows that the fresh title runs without falling back into the crash screen.
  frame();
  EXPECT_FALSE(loop->crash_mode());
}

TEST_F(FrameLoopTest, WithDebugOnAScreenErrorIsRaisedOutOfRun) {
  settings->debug_on = true;
  frame();
  game().state().change("move");
  // This frame only makes the switch. The screen's first update, and so its exception, comes in
  // the frame queued next, inside run().
  frame();
  events->queue_frame({});
  // The fixture's loop is dropped first, since driver::run() is given the game and seams and not
  // this loop.
  loop.reset();
  EXPECT_THROW(driver::run(game(), seams), std::runtime_error);
}

TEST_F(FrameLoopTest, RunEndsWhenTheWindowCloses) {
  events->queue_frame({});
  events->queue_frame({});
  // run() returns on the quit event. Nothing left in the queue proves it also stepped through the
  // two plain frames before it.
  events->queue_frame({RawEvent::quit()});
  driver::run(game(), seams);
  EXPECT_EQ(events->pending_frames(), 0u);
}

TEST_F(FrameLoopTest, F12SavesOnePngOfTheLogicalScreen) {
  frame({RawEvent::key_down(SDLK_F12)});
  const std::vector<fs::path> pngs = screenshots(".png");
  ASSERT_EQ(pngs.size(), 1u);
  // The six digits are optional because the stamp leaves out microseconds when they are zero.
  EXPECT_TRUE(std::regex_match(pngs[0].filename().string(),
                               std::regex(R"(QV_\d{4}-\d\d-\d\d_\d\d\.\d\d\.\d\d(\.\d{6})?\.png)")))
      << pngs[0];
  const Surface picture = engine::image_load(pngs[0]);
  EXPECT_EQ(picture.get_size(), (engine::Size{240, 160}));
  EXPECT_TRUE(screenshots(".bmp").empty());
}

// Frame by frame: pressed, held, and held with F12 give one BMP each, which makes three; the
// release and the frame after it give none. F12 still adds its own PNG while the recording runs.
TEST_F(FrameLoopTest, BackquoteHeldSavesABmpEveryFrame) {
  frame({RawEvent::key_down(SDLK_BACKQUOTE)});
  frame();
  frame({RawEvent::key_down(SDLK_F12)});
  frame({RawEvent::key_up(SDLK_BACKQUOTE)});
  frame();
  const std::vector<fs::path> bmps = screenshots(".bmp");
  EXPECT_EQ(bmps.size(), 3u);
  for (const fs::path& bmp : bmps)
    EXPECT_TRUE(std::regex_match(bmp.filename().string(),
                                 std::regex(R"(QV_\d{4}-\d\d-\d\d_\d\d\.\d\d\.\d\d(\.\d{6})?\.bmp)")))
        << bmp;
  EXPECT_EQ(screenshots(".png").size(), 1u);
  EXPECT_FALSE(loop->screenshot_recording());
}

TEST(ScreenshotStampTest, MicrosecondsAreLeftOutOnlyWhenZero) {
  std::tm when{};
  // std::tm counts years from 1900 and months from 0, so month 1 is February.
  when.tm_year = 2026 - 1900;
  when.tm_mon = 1;
  when.tm_mday = 7;
  when.tm_hour = 9;
  when.tm_min = 5;
  when.tm_sec = 3;
  // -1 leaves it to mktime to work out whether daylight saving applies on that date.
  when.tm_isdst = -1;
  const auto second = std::chrono::system_clock::from_time_t(std::mktime(&when));
  EXPECT_EQ(driver::screenshot_stamp(second), "2026-02-07_09.05.03");
  // The microseconds are padded to six digits, so 42 is written as 000042.
  EXPECT_EQ(driver::screenshot_stamp(second + std::chrono::microseconds(42)), "2026-02-07_09.05.03.000042");
}

TEST_F(FrameLoopTest, FrameRateIsDrawnWhenTheSettingAsks) {
  frame();
  EXPECT_TRUE(drawn.empty());
  qv::settings().set(setting::display_fps, 1);
  frame();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].font, "small-white");
  EXPECT_EQ(drawn[0].pos, (engine::Point{220, 0}));
  EXPECT_EQ(drawn[1].pos, (engine::Point{220, 12}));
  // The expected text is computed from the loop's own history, so the test checks that the drawn
  // figures match it without fixing a rate.
  const driver::FpsReading reading = driver::fps_reading(loop->history());
  EXPECT_EQ(drawn[0].text, reading.average);
  EXPECT_EQ(drawn[1].text, reading.worst);
}

TEST(FpsReadingTest, AverageAndWorstRates) {
  struct Case {
    driver::FrameHistory history;
    std::string average;
    std::string worst;
  };
  // Rates are cut down to whole numbers. For {10, 20} the average is 2 frames in 30 ms, 66.6 cut
  // to "66", and the worst is 1000 / 20 = "50". A history that is empty or sums to zero has no
  // rate and shows "--", while {3000} gives 0.33, shown as "0".
  const std::vector<Case> cases = {
      {{}, "--", "--"},
      {{0, 0, 0}, "--", "--"},
      {driver::FrameHistory(60, 16), "62", "62"},
      {{10, 20}, "66", "50"},
      {{0, 1000}, "2", "1"},
      {{3000}, "0", "0"},
  };
  for (const Case& c : cases) {
    const driver::FpsReading reading = driver::fps_reading(c.history);
    EXPECT_EQ(reading.average, c.average) << c.history.size();
    EXPECT_EQ(reading.worst, c.worst) << c.history.size();
  }
}

class ProfilingTest : public FrameLoopTest {
 protected:
  // The environment belongs to the whole process, so the variables are removed even after a failed
  // test; otherwise later tests would see them.
  void TearDown() override {
    unsetenv("QV_PROFILE");
    unsetenv("QV_PROFILE_THRESHOLD");
    FrameLoopTest::TearDown();
  }
};

TEST_F(ProfilingTest, EveryFramePrintsItsTimeWithTheDefaultThreshold) {
  // An empty value still turns profiling on: being set is what counts. With no threshold given,
  // each frame prints.
  setenv("QV_PROFILE", "", 1);
  testing::internal::CaptureStdout();
  loop->set_profiling(driver::read_profiling_from_env());
  frame();
  frame();
  // Filtered by prefix, so other console output doesn't upset the count.
  const std::vector<std::string> lines = lines_starting(testing::internal::GetCapturedStdout(), "Engine");
  ASSERT_EQ(lines.size(), 2u);
  for (const std::string& line : lines)
    EXPECT_TRUE(std::regex_match(line, std::regex(R"(Engine took: \d+\.\d+(e-?\d+)?)"))) << line;
}

TEST_F(ProfilingTest, AThresholdThatIsNoNumberTurnsProfilingOff) {
  setenv("QV_PROFILE", "1", 1);
  setenv("QV_PROFILE_THRESHOLD", "abc", 1);
  // Capture starts before the environment is read, because the parse message is printed during
  // that read.
  testing::internal::CaptureStdout();
  loop->set_profiling(driver::read_profiling_from_env());
  frame();
  frame();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(lines_starting(out, "could not parse"), std::vector<std::string>{"could not parse abc as float"});
  EXPECT_TRUE(lines_starting(out, "Engine").empty()) << out;
  // The unreadable threshold wins over QV_PROFILE, which is set to "1" here.
  EXPECT_FALSE(loop->profiling().on);
}

TEST(ProfilingLineTest, ThresholdDecidesWhichFramesPrint) {
  struct Case {
    driver::Profiling profile;
    double elapsed;
    std::optional<std::string> line;
  };
  // A threshold of 0 prints each time in the short form. Above 0 the time must exceed the
  // threshold, so 20.0 against 20.0 prints nothing and 23.4518 prints the longer form. Whole
  // numbers keep one decimal, as in "5.0".
  const std::vector<Case> cases = {
      {{false, 0.0}, 23.4518, std::nullopt},
      {{true, 0.0}, 23.4518, "Engine took: 23.4518"},
      {{true, 0.0}, 5.0, "Engine took: 5.0"},
      {{true, 20.0}, 23.4518, "Engine took longer than 20.0ms: 23.4518"},
      {{true, 20.0}, 20.0, std::nullopt},
      {{true, 20.5}, 12.0, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(driver::profiling_line(c.profile, c.elapsed), c.line) << c.elapsed;
}

TEST(ProfilingEnvTest, ThresholdIsReadAsADecimalNumber) {
  setenv("QV_PROFILE", "yes", 1);
  setenv("QV_PROFILE_THRESHOLD", "12.5", 1);
  const driver::Profiling profile = driver::read_profiling_from_env();
  EXPECT_TRUE(profile.on);
  EXPECT_EQ(profile.threshold, 12.5);
  // The threshold stays set here, which shows that it doesn't turn profiling on by itself.
  unsetenv("QV_PROFILE");
  const driver::Profiling off = driver::read_profiling_from_env();
  EXPECT_FALSE(off.on);
  // This test doesn't use the profiling fixture, so it removes the variables itself. Its checks
  // are EXPECTs, which let the test run on to this line after a failure.
  unsetenv("QV_PROFILE_THRESHOLD");
}

}  // namespace
}  // namespace qv
