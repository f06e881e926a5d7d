// Scenario tests of the program start: the real start-up sequence in a
// scratch working directory, with the hand-stepped clock and scripted
// events of the platform fixture.

#include "startup/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "data/database/component_registry.h"
#include "data/database/database.h"
#include "data/project_fixture.h"
#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "engine/actions/action.h"
#include "engine/actions/action_log.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/rescue_pairup_actions.h"
#include "engine/board/game_board.h"
#include "engine/core/logger.h"
#include "engine/core/settings.h"
#include "engine/game/achievements.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/platform/window.h"
#include "harness/golden_image.h"
#include "harness/level_opening_source.h"
#include "harness/platform_fixture.h"
#include "harness/singletons.h"
#include "harness/test_support.h"
#include "utilities/save_format.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

class StartupTest : public test::PlatformFixture {
 protected:
  // Clearing the singletons before the base fixture sets up lets a test call TearDown and SetUp
  // again in its own loop and begin each case with empty registries.
  void SetUp() override {
    folder = std::make_unique<test::ScenarioFolder>();
    test::reset_singletons();
    PlatformFixture::SetUp();
  }
  // The log is closed and the singletons are dropped while the scenario folder is still there; the
  // folder goes only then.
  void TearDown() override {
    shutdown_logging();
    test::reset_singletons();
    folder.reset();
    PlatformFixture::TearDown();
  }

  // Runs the program start; gives its exit status and what it printed.
  int start(std::string& out) {
    testing::internal::CaptureStdout();
    const int status = startup::program_start();
    out = testing::internal::GetCapturedStdout();
    // The log's path is kept for the checks after the run. It may be unset, so a test asserts it
    // before reading the file.
    log_file = get_log_fname();
    // An EXPECT, because a GoogleTest ASSERT can only leave a function that returns void.
    EXPECT_FALSE(resource_seams().project_prefetch) << "the files parsed ahead are let go with the loading";
    return status;
  }

  // The project consists of this one file and has no data to load. With `fatal` set, start-up is
  // expected to stop at the flag, so nothing else is needed.
  static void write_metadata(const fs::path& proj, bool fatal) {
    fs::create_directories(proj);
    test::write_file(proj / "metadata.json",
                     std::string(R"({"date": "2026-02-17", "engine_version": "2026.02.17a", )") +
                         R"("serialization_version": 0, "project": "t", "has_fatal_errors": )" +
                         (fatal ? "true" : "false") + R"(, "as_chunks": false})");
  }

  std::unique_ptr<test::ScenarioFolder> folder;
  std::optional<fs::path> log_file;
};

// An empty `text` is found in any string, so a case without a crash line has to be told apart
// before this is asked.
bool has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

TEST_F(StartupTest, OutcomesByWorkingDirectory) {
  struct Case {
    std::string name;
    std::function<void()> prepare;
    std::string crash;  // the "Main Crash" line, empty when none
  };
  const std::string fatal =
      "Main Crash Fatal errors detected in game. If you are the developer, please validate and then save your "
      "game data before proceeding. Aborting launch.";
  // The autosave carries the fatal flag too, so its clean exit shows that it was passed over;
  // "myautosave" only contains the word and is opened like another project. project_base_name
  // turns a.qvproj.qvproj into "a", which matches the a.qvproj reported as missing. Two expected
  // texts are only beginnings: the plain file may crash with whatever message, and the column of
  // the JSON fault is left open.
  const std::vector<Case> cases = {
      {"no project", [] {}, ""},
      {"only an autosave", [] { write_metadata("autosave_x.qvproj", true); }, ""},
      {"doubled suffix", [] { fs::create_directories("a.qvproj.qvproj"); },
       "Main Crash Could not locate QV project a.qvproj"},
      {"fatal errors", [] { write_metadata("broken.qvproj", true); }, fatal},
      {"a name that only contains autosave", [] { write_metadata("myautosave.qvproj", true); }, fatal},
      {"plain file", [] { test::write_file("file.qvproj", "not a folder"); }, "Main Crash "},
      {"a resource file that is no JSON",
       [] {
         fs::copy(test::fixture_path("minimal.qvproj"), "t.qvproj", fs::copy_options::recursive);
         test::write_file("t.qvproj/resources/portraits/portraits.json", "[{\"nid\": ");
       },
       "Main Crash Could not read t.qvproj/resources/portraits/portraits.json: line 1, column "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case, the first included, throws away the current folder and singletons and starts in
    // a new one. The case's files are relative paths, so `prepare` has to follow SetUp.
    TearDown();
    SetUp();
    c.prepare();
    std::string out;
    const int status = start(out);

    EXPECT_FALSE(engine::display_open()) << "no window opens";
    EXPECT_TRUE(fs::is_directory("saves"));
    // Holds for the crashing cases as well: a load that breaks off, as with the portraits file,
    // leaves no project recorded in the database or the resources.
    EXPECT_FALSE(db().current_proj_dir.has_value());
    EXPECT_FALSE(resources().main_folder.has_value());
    // Finding no project to play is not an error: the program ends with 0 and writes no settings,
    // though the saves folder has been made by then.
    if (c.crash.empty()) {
      EXPECT_EQ(status, 0);
      EXPECT_FALSE(has(out, "Main Crash")) << out;
      EXPECT_FALSE(fs::exists("saves/config.ini")) << "the settings file is not rewritten";
      continue;
    }
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(has(out, c.crash)) << out;
    ASSERT_TRUE(log_file.has_value());
    const std::string box = "=== === === === === ===\nA bug has been encountered.\nPlease copy this error log and "
                            "send it to Tovrel!\nOr send the file \"" +
                            log_file->string() + "\" to Tovrel!\nThank you!\n=== === === === === ===\n";
    EXPECT_TRUE(has(out, box + "*** Quorvane Engine Version 2026.02.17a on Python 3.")) << out;
    EXPECT_TRUE(has(out, "***\nMain Crash ")) << out;
    // The search starts at "Main Crash", since the first box is printed above it and would satisfy
    // a search of the whole output.
    EXPECT_TRUE(has(out.substr(out.find("Main Crash")), box)) << "the box is printed again after the traceback";
    EXPECT_TRUE(fs::exists("saves/config.ini")) << "terminate writes the settings";
    EXPECT_TRUE(has(test::read_file(*log_file), c.crash.substr(std::string("Main Crash ").size())));
  }
}

// The demo project played headless: it loads, opens the window with its
// title in the caption, shows the title screen and ends on a window close.
TEST_F(StartupTest, DemoStartsOnTheTitleAndQuitsOnAWindowClose) {
  folder->link_demo();
  events->queue_frame({});
  events->queue_frame({});
  events->queue_frame({engine::RawEvent::quit()});

  std::string out;
  const int status = start(out);

  EXPECT_EQ(status, 0) << out;
  EXPECT_FALSE(has(out, "Main Crash")) << out;
  EXPECT_TRUE(has(out, "Version: 2026.02.17a\n")) << out;
  EXPECT_EQ(engine::get_title(), "Quorvane Demo - v2026.02.17a");
  // All three frames were polled, so the loop ended on the close in the third and not earlier.
  EXPECT_EQ(events->pending_frames(), 0u);
  // Quitting leaves the state stack as it was, so the screen shown last can still be read after
  // program_start has returned.
  EXPECT_EQ(game().state().state_names(), std::vector<std::string>{"title_start"});
  EXPECT_EQ(db().current_proj_dir, fs::path("demo.qvproj"));
  ASSERT_TRUE(log_file.has_value());
  const std::string log = test::read_file(*log_file);
  EXPECT_TRUE(has(log, "Total Time Taken for Resources:")) << log;
  EXPECT_TRUE(has(log, "Total Time Taken for Database:")) << log;
  EXPECT_TRUE(fs::exists("saves/config.ini")) << "closing the window writes the settings";

  // The window's opening read the engine images, the project's custom
  // sprites among them.
  EXPECT_EQ(sprites().get("menu_bg_base", "").get_size(), (engine::Size{24, 24}));
  ASSERT_TRUE(sprites().contains("Village-Melee"));
  // The name alone could be met by an engine image; the folder proves that the sprite is the
  // project's own. std::get throws if the entry is of another sprite kind.
  EXPECT_EQ(std::get<BasicSprite>(sprites()["Village-Melee"]).full_path.parent_path(),
            fs::path("demo.qvproj") / "resources" / "custom_sprites" / "platforms");
  EXPECT_TRUE(sprites().get("Village-Melee", ""));
}

TEST_F(StartupTest, TestPlayStartsTheFirstLevelOnTheFreeScreenAndReturnsOnAWindowClose) {
  folder->link_demo();
  // The level's loading screen, opening event and banner come first.
  auto opening = std::make_shared<test::LevelOpeningSource>(events);
  // Installed before the start, so the program polls this source from its first frame; the frames
  // queued below are meant for the time after the opening.
  engine::set_event_source(opening);
  for (int k = 0; k < 4; ++k) events->queue_frame({});
  // F12 writes the frame the window shows.
  events->queue_frame({engine::RawEvent::key_down(engine::key_code("f12"))});
  events->queue_frame({engine::RawEvent::quit()});

  testing::internal::CaptureStdout();
  const int status = startup::test_play_start();
  const std::string out = testing::internal::GetCapturedStdout();

  EXPECT_EQ(status, 0) << out;
  EXPECT_FALSE(has(out, "Main Crash")) << out;
  EXPECT_EQ(startup::test_play_level(), std::optional<NID>("0"));
  EXPECT_EQ(game().state().state_names(), std::vector<std::string>{"free"});
  const auto alden = game().get_unit("Alden");
  ASSERT_TRUE(alden && alden->position);
  ASSERT_TRUE(game().cursor);
  EXPECT_EQ(game().cursor->get_position(), alden->position) << "the cursor on the lord";
  const std::optional<fs::path> log = get_log_fname();
  ASSERT_TRUE(log.has_value());
  EXPECT_TRUE(has(test::read_file(*log), "Start Level 0"));

  std::vector<fs::path> shots;
  for (const auto& entry : fs::directory_iterator("screenshots")) shots.push_back(entry.path());
  // Exactly one file must exist: `front` below needs one, and a second would mean that F12 was
  // taken twice.
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_GOLDEN(engine::image_load(shots.front()), "test_play_prologue");
}

// The demo as it ships: "data/config.ini" turns debug off for a player, so
// Escape is an ordinary key and the map menu has no "Debug" row; the
// author's test play turns it on, and a developer's own settings file wins
// over the shipped one. Nothing is printed about the platform.
TEST_F(StartupTest, TheShippedSettingsTurnDebugOffExceptForTestPlayAndADevelopersOwnFile) {
  struct Case {
    const char* what;
    const char* own_settings;  // saves/config.ini, when given
    bool test_play;
    bool debug;
  };
  const Case cases[] = {
      {"a player of the demo", nullptr, false, false},
      {"the author's test play", nullptr, true, true},
      {"a developer's own settings", "debug=1\n", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    folder->link_demo();
    fs::create_directories("data");
    // The shipped settings are read from data/config.ini in the working directory; the own file in
    // saves is written besides, so the third case has both and must follow the latter.
    fs::copy_file(test::source_dir() / "data" / "config.ini", "data/config.ini");
    if (c.own_settings) test::write_file("saves/config.ini", c.own_settings);
    // Only test play goes into a level and needs the opening played through; the other program
    // stops at the title screen, where the plain scripted source is enough.
    if (c.test_play) engine::set_event_source(std::make_shared<test::LevelOpeningSource>(events));
    for (int k = 0; k < 2; ++k) events->queue_frame({});
    events->queue_frame({engine::RawEvent::quit()});
    testing::internal::CaptureStdout();
    const int status = c.test_play ? startup::test_play_start() : startup::program_start();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0) << out;
    // The qualifier is needed: inside the fixture a bare `settings` is its own member, which hides
    // the function.
    EXPECT_EQ(qv::settings().is_on(setting::debug), c.debug);
    EXPECT_FALSE(has(out, "Windows")) << out;
  }
}

// A demo achievements file that does not read whole (a dict where the list
// belongs, or an entry that cannot be read) is kept aside as
// "<name>.damaged" by the title program and by test play alike, and the
// next change writes a fresh file beside it: the title's opening event
// defines its achievement, test play waits for the next change.
TEST_F(StartupTest, BothProgramsKeepADamagedAchievementsFileAsideBesideAFreshOne) {
  const fs::path file = "saves/quorvane_demo-achievements.p";
  const fs::path aside = "saves/quorvane_demo-achievements.p.damaged";
  const Value kept = Value::dict({{"nid", Value("kept")}, {"name", Value("Kept")}});
  struct Shape {
    const char* what;
    Value data;
    std::size_t entries_read;
  };
  // Both are well-formed save data of the wrong shape. The dict gives no entry at all; of the
  // list, the first entry is readable and the 7 is not, so one survives.
  const Shape shapes[] = {
      {"a dict", Value::dict({{"kept", kept}}), 0},
      {"one entry unreadable", Value::list({kept, Value(7)}), 1},
  };
  struct Program {
    const char* what;
    int (*start)();
    bool writes;  // an event of the program changes the achievements
  };
  const Program programs[] = {{"title", &startup::program_start, true},
                              {"test play", &startup::test_play_start, false}};
  for (const Program& program : programs) {
    for (const Shape& shape : shapes) {
      SCOPED_TRACE(std::string(program.what) + ", " + shape.what);
      TearDown();
      SetUp();
      folder->link_demo();
      fs::create_directories("saves");
      const std::string bytes = write_save_bytes(shape.data, game().save_types());
      test::write_file(file, bytes);
      for (int k = 0; k < 4; ++k) events->queue_frame({});
      events->queue_frame({engine::RawEvent::quit()});

      testing::internal::CaptureStdout();
      const int status = program.start();
      const std::string out = testing::internal::GetCapturedStdout();
      ASSERT_EQ(status, 0) << out;

      EXPECT_EQ(test::read_file(aside), bytes);
      const std::string log = test::read_file(*get_log_fname());
      EXPECT_TRUE(has(log, "bytes are kept in " + aside.string() + " and " + file.string() + " starts afresh")) << log;
      // In test play nothing has changed the achievements yet. The file's absence shows that the
      // damaged one was moved away and not copied; the added achievement then brings the fresh
      // file about.
      if (!program.writes) {
        EXPECT_FALSE(fs::exists(file));
        ACHIEVEMENTS().add_achievement("later", "Later", "");
      }
      const Value fresh = read_save_file(file, game().save_types());
      // What could be read is carried over and one achievement is added, by the title's event or
      // by the call above: 0 + 1 for the dict, 1 + 1 for the list.
      EXPECT_EQ(fresh.items().size(), shape.entries_read + 1) << fresh.repr();
      EXPECT_EQ(test::read_file(aside), bytes) << "the damaged copy stays as it was";
    }
  }
}

// Test play refuses a folder it cannot play through the start-up error
// handler, before any window opens, naming the project.
TEST_F(StartupTest, TestPlayWithoutALevelOrAProjectEndsThroughTheErrorHandler) {
  struct Case {
    std::string name;
    std::function<void()> prepare;
    std::string crash;
  };
  const std::vector<Case> cases = {
      {"a project without levels",
       [] {
         fs::copy(test::source_dir() / "tests" / "fixtures" / "minimal.qvproj", "minimal.qvproj",
                  fs::copy_options::recursive);
       },
       "Main Crash Project minimal.qvproj has no level to test-play"},
      {"no project", [] {}, "Main Crash No QV project folder in the working directory to test-play"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.prepare();
    testing::internal::CaptureStdout();
    const int status = startup::test_play_start();
    const std::string out = testing::internal::GetCapturedStdout();

    // Having no project is an error here with status 1, whereas program_start ends with 0 in the
    // same folder.
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(engine::display_open()) << "no window opens";
    EXPECT_TRUE(has(out, "A bug has been encountered.")) << out;
    EXPECT_TRUE(has(out, c.crash)) << out;
    const std::optional<fs::path> log = get_log_fname();
    ASSERT_TRUE(log.has_value());
    EXPECT_TRUE(has(test::read_file(*log), c.crash.substr(std::string("Main Crash ").size())));
  }
}

// What start-up wires, seen from outside.
struct Wiring {
  std::size_t item_classes = 0;
  std::size_t skill_classes = 0;
  bool weapon = false;
  bool keen = false;
  bool transitions = false;
  bool turnwheel = false;
  bool counter_saves = false;
  bool runner = false;
  bool image_loader = false;

  static Wiring now() {
    // Aggregate initialisation goes by position, so these values must stay in the order of the
    // fields above; a swapped pair of flags would still compile.
    return {get_item_components().size(),
            get_skill_components().size(),
            get_item_components().contains("weapon"),
            get_item_components().contains("keen"),
            game().state_registry().has_class("TransitionInState"),
            game().state_registry().has_class("TurnwheelState"),
            game().save_types().is_record_type("PrimitiveCounter"),
            static_cast<bool>(resource_seams().component_module_runner),
            static_cast<bool>(resource_seams().image_loader)};
  }
};

// Start-up is the one place that wires the layers: run twice in one
// process, with every registry cleared in between, it wires the same again.
TEST_F(StartupTest, ASecondStartUpInOneProcessWiresEverythingAgain) {
  std::vector<Wiring> runs;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    // The first run uses the state that the fixture's own SetUp has just made; only the second
    // needs clearing.
    if (run > 0) {
      TearDown();
      SetUp();
    }
    EXPECT_EQ(get_item_components().size(), 0u) << "the registries start empty";
    EXPECT_FALSE(game().state_registry().has_class("TransitionInState"));
    folder->link_demo();
    events->queue_frame({});
    events->queue_frame({engine::RawEvent::quit()});
    std::string out;
    ASSERT_EQ(start(out), 0) << out;
    EXPECT_EQ(game().state().state_names(), std::vector<std::string>{"title_start"});
    // The snapshot has to be taken now, as the next TearDown clears the registries it reads.
    runs.push_back(Wiring::now());
    const Wiring& wired = runs.back();
    EXPECT_TRUE(wired.weapon && wired.keen && wired.transitions && wired.turnwheel && wired.counter_saves &&
                wired.runner && wired.image_loader);
  }
  // Equal counts catch a class registered twice or left out the second time, which the flags alone
  // would miss.
  EXPECT_EQ(runs[1].item_classes, runs[0].item_classes);
  EXPECT_EQ(runs[1].skill_classes, runs[0].skill_classes);
}

bool has_skill(const UnitObject& unit, const std::string& nid) {
  for (const auto& skill : unit.all_skills())
    if (skill->nid == nid) return true;
  return false;
}

// After the demo's start-up, a partial chapter clean-up sets a carried unit
// down through the logged drop, so the turnwheel could take it back.
TEST_F(StartupTest, APartialCleanUpSetsACarriedUnitDownThroughTheLoggedDrop) {
  folder->link_demo();
  events->queue_frame({});
  events->queue_frame({engine::RawEvent::quit()});
  std::string out;
  ASSERT_EQ(start(out), 0) << out;

  GameState& g = game();
  // The title program has ended, yet its wired game stays usable: a new game is built on it and
  // level 0 opened without the frame loop.
  g.build_new();
  g.start_level("0");
  const auto alden = g.get_unit("Alden");
  const auto brisa = g.get_unit("Brisa");
  // Alden takes Brisa up: he keeps her nid as his traveler and gains the "Rescue" skill, which
  // marks the penalty of carrying.
  action::apply(std::make_shared<Rescue>(alden, brisa));
  ASSERT_EQ(alden->traveler, brisa->nid);
  ASSERT_TRUE(has_skill(*alden, "Rescue"));

  g.clean_up(false);
  EXPECT_FALSE(alden->traveler);
  EXPECT_FALSE(has_skill(*alden, "Rescue"));
  ASSERT_TRUE(brisa->position);
  // The two distances add up to 1, so she stands on a tile next to him, not diagonally: from (1,
  // 10) to (1, 11) that is 0 + 1.
  EXPECT_EQ(std::abs(brisa->position->x - alden->position->x) + std::abs(brisa->position->y - alden->position->y), 1);
  EXPECT_EQ(g.board->get_unit(brisa->position), brisa.get());

  const auto& logged = g.action_log().actions;
  // Searched from the newest action back, so the drop found is the one of this clean-up.
  const auto drop = std::find_if(logged.rbegin(), logged.rend(),
                                 [](const auto& action) { return action->class_name() == "Drop"; });
  ASSERT_NE(drop, logged.rend()) << "the drop went through the log";
  (*drop)->reverse(game());
  // The drop is reversed by itself, with no other action undone. The skill's return below
  // therefore shows that the drop had removed it.
  EXPECT_EQ(alden->traveler, brisa->nid);
  EXPECT_FALSE(brisa->position);
  EXPECT_TRUE(has_skill(*alden, "Rescue")) << "the logged drop took the penalty off as its own step";
}

TEST(CodegenHeaderTest, FramedBannerOf127Columns) {
  const std::string header = startup::get_codegen_header();
  const std::string rule(127, '#');
  ASSERT_EQ(header.substr(0, 129), "\n" + rule + "\n");
  // Cutting off the 129 characters above and the 128 of the closing rule with its newline leaves
  // the middle line: 127 columns and a newline, 128 in all, so index 126 is its last column.
  const std::string middle = header.substr(129, header.size() - 129 - 128);
  EXPECT_EQ(middle.size(), 128u);
  EXPECT_EQ(middle.front(), '#');
  EXPECT_EQ(middle.substr(126), "#\n");
  EXPECT_NE(middle.find("overwritten"), std::string::npos);
  EXPECT_EQ(header.substr(header.size() - 128), rule + "\n");
}

TEST(ProjectBaseNameTest, EveryOccurrenceOfTheSuffixIsRemoved) {
  EXPECT_EQ(startup::project_base_name("demo.qvproj"), "demo");
  // Both suffixes go, not just the last, so base name plus suffix gives a.qvproj, the name
  // reported in the doubled suffix case above.
  EXPECT_EQ(startup::project_base_name("a.qvproj.qvproj"), "a");
  EXPECT_EQ(startup::project_base_name("myautosave.qvproj"), "myautosave");
}

}  // namespace
}  // namespace qv
