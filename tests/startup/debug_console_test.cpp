// The debug console over the Prologue with start-up's wiring: lines typed
// as raw keys run as one-line events with the unit under the cursor, the
// quit words close it, the history is kept (the newest 20 in the file),
// browsed with Page Up, and a held Backspace repeats.

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/settings.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/platform/events.h"
#include "engine/platform/platform_settings.h"
#include "engine/platform/scripted_event_source.h"
#include "engine/platform/surface_ops.h"
#include "utilities/cosmetic_random.h"
#include "engine/sound/default_sound_controller.h"
#include "engine/sound/sound_rig.h"
#include "engine/sound/sound_thread.h"
#include "events/debug_state.h"
#include "harness/golden_image.h"
#include "harness/test_support.h"
#include "harness/wired_prologue.h"

namespace qv {
namespace {

using engine::RawEvent;

class DebugConsoleTest : public test::WiredPrologue {
 protected:
  void SetUp() override {
    WiredPrologue::SetUp();
    // The history file is relative to the working directory, which every
    // test process of this program shares: each test keeps its own.
    cwd_ = std::make_unique<test::WorkingDir>(scratch_.path());
    std::filesystem::create_directories("saves");
    source = std::make_shared<engine::ScriptedEventSource>();
    engine::set_event_source(source);
    settings = std::make_shared<engine::FixedPlatformSettings>();
    engine::set_platform_settings(settings);
    rig.resources->add_song("Enemy Phase");
    rig.resources->add_sfx("Select 4");
    previous_ = replace_sound_thread(std::move(rig.controller));
    g.load_states({"free"});
    g.cursor->set_pos({2, 12});  // Alden
    step({});
  }
  void TearDown() override {
    replace_sound_thread(std::move(previous_));
    cwd_.reset();
    WiredPrologue::TearDown();
  }

  // One frame of the game with these raw events (and the button read from
  // them).
  void step(std::vector<RawEvent> raw, std::int64_t ms = 16, const std::string& button = {}) {
    source->queue_frame(std::move(raw));
    EventFixture::frame(ms);
    engine::get_events();
    Surface surface = engine::create_surface({240, 160});
    StateMachine::UpdateResult result = g.state().update(button, surface);
    for (int i = 0; result.repeat && i < 50; ++i) result = g.state().update({}, surface);
    picture = result.surface;
    rig.now += ms;
    const std::vector<RawEvent> ends = rig.mixer->take_events();
    get_sound_thread().update(ends);
  }
  void type(const std::string& text) {
    std::vector<RawEvent> keys;
    for (char c : text) keys.push_back(RawEvent::key_down(c, std::string(1, c)));
    step(keys);
  }
  void enter() { step({RawEvent::key_down(SDLK_RETURN)}); }
  void open() {
    g.state().change("debug");
    step({});
    ASSERT_EQ(top(), "debug");
  }
  std::string top() const { return g.state().state_names().back(); }
  const DebugState& console() const { return static_cast<const DebugState&>(*g.state().current_state()); }
  std::vector<std::string> file_lines() const { return get_debug_commands(history_file); }
  std::vector<std::string> played() const {
    std::vector<std::string> out;
    for (const auto& play : rig.mixer->plays) out.push_back(play.sample);
    return out;
  }

  const std::filesystem::path history_file = "saves/debug_commands.txt";
  std::shared_ptr<engine::ScriptedEventSource> source;
  std::shared_ptr<engine::FixedPlatformSettings> settings;
  test::SoundRig rig;
  Surface picture;

 private:
  test::ScratchDir scratch_;
  std::unique_ptr<test::WorkingDir> cwd_;
  std::unique_ptr<SoundController> previous_;
};

TEST_F(DebugConsoleTest, ALineRunsAsAnEventWithTheUnitUnderTheCursor) {
  open();
  type("music;Enemy Phase");
  EXPECT_EQ(console().current_command(), "music;Enemy Phase");
  enter();
  for (int i = 0; i < 5 && top() != "debug"; ++i) step({});
  EXPECT_EQ(top(), "debug") << "the event ran and the console is back";
  auto& sound = static_cast<DefaultSoundController&>(get_sound_thread());
  ASSERT_FALSE(sound.song_stack().empty());
  EXPECT_EQ(sound.song_stack().back()->nid, "Enemy Phase");

  type("game_var;who;unit1.nid");
  enter();
  for (int i = 0; i < 5 && top() != "debug"; ++i) step({});
  EXPECT_EQ(g.game_vars.get("who"), Value("Alden"));
  EXPECT_EQ(console().commands().back(), "game_var;who;unit1.nid");

  // An empty line closes the console and is not kept.
  const auto kept = console().commands().size();
  enter();
  step({});
  EXPECT_NE(top(), "debug");
  EXPECT_EQ(played().back(), "Select 4");
  EXPECT_EQ(file_lines().size(), kept);
}

// A line whose command fails ends its event and the console shows the error
// over the map, with the debug setting on too: the failure never reaches
// the frame loop, which with that setting would end the program. The next
// line runs as ever and clears the error.
TEST_F(DebugConsoleTest, ALineThatFailsShowsItsErrorAndTheConsoleGoesOn) {
  settings->debug_on = true;
  qv::settings().set(setting::debug, 1);
  struct Case {
    const char* line;
    const char* shown;
  };
  const Case cases[] = {
      {"game_var;X;7q", "EvaluateException: "},
      {"give_money;lots", "give_money: money 'lots' is not a whole number"},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    type(c.line);
    EXPECT_NO_THROW({
      enter();
      for (int i = 0; i < 5 && top() != "debug"; ++i) step({});
    });
    ASSERT_EQ(top(), "debug");
    EXPECT_NE(console().shown_error().find(c.shown), std::string::npos) << console().shown_error();
    EXPECT_EQ(console().commands().back(), c.line);
  }
  EXPECT_FALSE(g.game_vars.contains("X"));

  type("game_var;X;7");
  enter();
  for (int i = 0; i < 5 && top() != "debug"; ++i) step({});
  EXPECT_EQ(g.game_vars.get("X"), Value(7));
  EXPECT_EQ(console().shown_error(), "");
}

TEST_F(DebugConsoleTest, ErrorGolden) {
  seed_cosmetic_random(3);
  open();
  type("game_var;X;7q");
  enter();
  for (int i = 0; i < 5 && top() != "debug"; ++i) step({});
  step({});
  EXPECT_GOLDEN(picture, "debug_console_error");
}

TEST_F(DebugConsoleTest, TheOptionMenusDebugRowOpensIt) {
  qv::settings().set(setting::debug, 1);  // its default: the row shows
  g.state().change("option_menu");
  for (int i = 0; i < 3; ++i) step({});
  ASSERT_EQ(top(), "option_menu");
  step({}, 16, "SELECT");  // "Debug" is the first row
  ASSERT_EQ(g.state().state_names(), (std::vector<std::string>{"free", "option_menu", "debug"}));
  // The console itself: a typed line runs at once.
  step({});
  type("game_var;opened;1");
  enter();
  for (int i = 0; i < 5 && top() != "debug"; ++i) step({});
  EXPECT_EQ(g.game_vars.get("opened"), Value(1));
}

TEST_F(DebugConsoleTest, TheBackKeyTypesItsLetterAndItsNameCloses) {
  settings->bind("BACK", SDLK_z);
  open();
  type("z");
  EXPECT_EQ(console().current_command(), "z");
  enter();
  step({});
  EXPECT_NE(top(), "debug");
  EXPECT_TRUE(file_lines().empty());
}

TEST_F(DebugConsoleTest, TheFileKeepsTheNewestTwentyAndPageUpWalksBack) {
  open();
  for (int i = 1; i <= 25; ++i) {
    type("x" + std::to_string(i));
    enter();
  }
  enter();  // closes, writing the file
  step({});
  const std::vector<std::string> lines = file_lines();
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines.front(), "x6");
  EXPECT_EQ(lines.back(), "x25");

  // A new run reads them back; the newest four are drawn at the bottom.
  StateRegistry registry;
  register_debug_states(registry, g, [] { return nullptr; });
  auto next_run = registry.build("debug", g);
  ASSERT_NE(next_run, nullptr);
  next_run->begin();
  const auto& fresh = static_cast<const DebugState&>(*next_run);
  ASSERT_EQ(fresh.commands().size(), 20u);

  std::filesystem::remove(history_file);
  open();
  auto& history = const_cast<std::vector<std::string>&>(console().commands());
  history = {"a", "b", "c"};
  std::vector<std::string> shown;
  for (int i = 0; i < 4; ++i) {
    step({RawEvent::key_down(SDLK_PAGEUP)});
    shown.push_back(console().current_command());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"c", "b", "a", "c"}));
}

TEST_F(DebugConsoleTest, AHeldBackspaceRemovesOneAtOnceThenOneEveryEightyMilliseconds) {
  open();
  type("abcdefghijklmnop");
  step({RawEvent::key_down(SDLK_BACKSPACE)});
  EXPECT_EQ(console().current_command(), "abcdefghijklmno");
  for (int elapsed = 16; elapsed < 500; elapsed += 16) step({});
  step({RawEvent::key_up(SDLK_BACKSPACE)});
  // 500 ms in 16 ms frames: one more each sixth frame.
  EXPECT_EQ(console().current_command(), "abcdefghij");
}

TEST_F(DebugConsoleTest, ConsoleGolden) {
  seed_cosmetic_random(3);
  open();
  for (const char* line : {"x1", "x2", "x3", "x4", "x5"}) {
    type(line);
    enter();
  }
  type("music;Enemy");
  EXPECT_GOLDEN(picture, "debug_console");
}

}  // namespace
}  // namespace qv
