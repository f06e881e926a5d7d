// The variable and chapter-flow event commands on the demo's Prologue,
// expressions evaluated by the interpreter as start-up wires it: values
// kept, increased and changed in place (and undone), the next chapter, the
// fog, the turn's end, winning, the turnwheel, saving mid-battle and
// deleting saves.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/actions/action_log.h"
#include "engine/board/fog_of_war.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "events/event.h"
#include "events/text_evaluator.h"
#include "harness/log_capture.h"
#include "harness/wired_prologue.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Scripts run here in two ways. `run` updates a single event directly, off the game's stack, and
// hands it back so that its flags can be read; `play` queues the script with the event manager and
// steps the state machine, for effects that show once the event has finished or opened a screen.
// Results are read from the game and level variables, the fog settings, the action log, the state
// stack and the save folder.
class ChapterFlowTest : public test::WiredPrologue {
 protected:
  void SetUp() override {
    WiredPrologue::SetUp();
    g.load_states({"free"});
  }
  // Runs the script as a whole event until it waits or ends.
  std::shared_ptr<Event> run(const std::string& script) {
    // One update carries a script through as many commands as it can without waiting. What a
    // command leaves for the event's end stays visible only as a flag on the returned event.
    auto event = make(script);
    event->update();
    return event;
  }
  // Runs the script on the game's stack, frame by frame, until the event
  // state is gone (or the frames run out).
  void play(const std::string& script, int limit = 60) {
    events()._add_event_from_script("Flow", script, generic_trigger());
    for (int i = 0; i < limit; ++i) {
      frame();
      // Looks for "event" anywhere in the stack, so a screen opened above the event does not end
      // the loop early.
      if (!contains(stack(), "event")) return;
    }
  }
  void frame(const std::string& button = {}) {
    EventFixture::frame(16);
    StateMachine::UpdateResult result = g.state().update(button, surface);
    // A state change can ask for another update within the same frame. The button goes to the
    // first pass only, so one press is not handled twice, and the limit of 50 keeps a state that
    // repeats forever from hanging the test.
    for (int i = 0; result.repeat && i < 50; ++i) result = g.state().update({}, surface);
  }
  Names stack() const { return g.state().state_names(); }
  static bool contains(const Names& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }

  Surface surface = engine::create_surface({240, 160});
};

TEST_F(ChapterFlowTest, VariablesAreSetIncreasedAndChangedOnACopy) {
  // One row per script, always about the variable "v". `level` picks the level variables over the
  // game's, and an empty `logged` means that no message is checked.
  struct Case {
    const char* script;
    Value before;  // of "v": nothing leaves it unset
    Value after;   // nothing: still unset
    const char* logged;
    bool level = false;
  };
  // An unset variable counts as 0, so the first row gives 1, and 'b' is added to "a" as text.
  // Values that cannot be kept, such as a unit, leave the old value: 7 stays 7. The append of a
  // unit fails on the copy, so the stored list is still [1]. In the last but one row an increment
  // of 0 acts like none given and adds 1, turning 4 into 5.
  const Case cases[] = {
      {"inc_game_var;v", Value(), Value(1), ""},
      {"inc_game_var;v;5", Value(), Value(5), ""},
      {"inc_game_var;v;'b'", Value("a"), Value("ab"), ""},
      {"inc_level_var;v;0.5", Value(1), Value(1.5), "", true},
      {"game_var;v;[1, {'a': (2, 3)}]", Value(7),
       Value::list({Value(1), Value::dict({{Value("a"), Value::tuple({2, 3})}})}), ""},
      {"game_var;v;game.get_unit('Alden')", Value(7), Value(7), "game_var: "},
      {"level_var;v;game.get_unit('Alden')", Value(7), Value(7), "level_var: ", true},
      {"modify_game_var;v;it.append(3)", Value::list({1, 2}), Value::list({1, 2, 3}), ""},
      {"modify_game_var;v;len(it)", Value::list({1, 2}), Value::list({1, 2}),
       "modify_game_var: len(it) has a return value of 2: this value will be discarded. Perhaps you meant to use "
       "the `game_var` command instead?"},
      {"modify_game_var;v;it.append(game.get_unit('Alden'))", Value::list({1}), Value::list({1}),
       " is not a valid variable!"},
      {"modify_game_var;v;it.nope()", Value::list({1}), Value::list({1}), "modify_game_var: cannot evaluate it.nope()!"},
      {"modify_level_var;nope;it.append(1)", Value(), Value(), "modify_level_var: nope does not exist as a level_var!",
       true},
      {"#pyev1\n$inc_game_var \"v\" 0", Value(4), Value(5), ""},
      {"#pyev1\n$game_var \"v\" [1, 2]", Value(), Value::list({1, 2}), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    PrimitiveCounter& vars = c.level ? g.level_vars : g.game_vars;
    // Every row reuses "v", so the previous row's value is removed first; the default makes this
    // harmless when there is none.
    vars.pop("v", Value());
    if (!c.before.is_none()) vars.set("v", c.before);
    // A fresh capture for each row, so a message from an earlier row cannot satisfy this one.
    test::LogCapture log;
    auto event = run(c.script);
    EXPECT_EQ(vars.get("v"), c.after);
    EXPECT_FALSE(vars.contains("nope"));
    if (*c.logged) EXPECT_TRUE(log.contains(c.logged));
    EXPECT_TRUE(event->text_evaluator().it().is_none()) << "it is cleared";
  }

  // A unit value is named in the message; a wrong sum stops the event.
  {
    test::LogCapture log;
    run("game_var;v;game.get_unit('Alden')");
    EXPECT_TRUE(log.contains("is not a valid variable"));
  }
  g.game_vars.set("v", Value(1));
  // Adding 'x' to the number 1 throws out of `run`, before anything is stored.
  EXPECT_THROW(run("inc_game_var;v;'x'"), std::exception);
  EXPECT_EQ(g.game_vars.get("v"), Value(1));
}

TEST_F(ChapterFlowTest, AChangedListIsStoredByAnActionTheTurnwheelUndoes) {
  g.game_vars.set("v", Value::list({1, 2}));
  run("modify_game_var;v;it.append(3)");
  ASSERT_EQ(g.game_vars.get("v"), Value::list({1, 2, 3}));
  g.action_log().run_action_backward();
  // Getting [1, 2] back shows that the append worked on a copy. Had it changed the stored list
  // itself, the value kept for undoing would hold the 3 as well.
  EXPECT_EQ(g.game_vars.get("v"), Value::list({1, 2}));
  g.action_log().run_action_forward();
  EXPECT_EQ(g.game_vars.get("v"), Value::list({1, 2, 3}));

  // Undoing a first set removes the variable again.
  run("level_var;fresh;3");
  g.action_log().run_action_backward();
  EXPECT_FALSE(g.level_vars.contains("fresh"));
}

TEST_F(ChapterFlowTest, TheNextChapterTheSwitchesAndTheFog) {
  {
    test::LogCapture log;
    // Comes before the valid call, so that `_goto_level` is still unset and the refusal can be
    // seen.
    run("set_next_chapter;9");
    EXPECT_TRUE(log.contains("set_next_chapter: 9 is not a valid chapter nid"));
    EXPECT_FALSE(g.game_vars.get("_goto_level").truthy());
  }
  // The switches take "true" and "1", "false" and "0" alike and store booleans, while the chapter
  // nid "1" stays text.
  run("set_next_chapter;1\nenable_convoy;true\nenable_repair_shop;false\nenable_supports;1\nenable_turnwheel;0\n"
      "enable_fog_of_war;true");
  EXPECT_EQ(g.game_vars.get("_goto_level"), Value("1"));
  EXPECT_EQ(g.game_vars.get("_convoy"), Value(true));
  EXPECT_EQ(g.game_vars.get("_repair_shop"), Value(false));
  EXPECT_EQ(g.game_vars.get("_supports"), Value(true));
  EXPECT_EQ(g.game_vars.get("_turnwheel"), Value(false));
  EXPECT_TRUE(g.get_current_fog_info().is_active);

  struct Fog {
    const char* line;
    FogOfWarType type;
    int radius, ai, other;
  };
  // The rows build on each other and must keep their order. The second names one radius, so 4 and
  // 5 remain from the first; the third changes the computer's radius to 6 and keeps 5; the fourth
  // keeps both. The type is accepted in any of the cases written here.
  const Fog fogs[] = {
      {"set_fog_of_war;classic;3;4;5", FogOfWarType::CLASSIC, 3, 4, 5},
      {"set_fog_of_war;CLASSIC;2", FogOfWarType::CLASSIC, 2, 4, 5},  // the other radii stay
      {"set_fog_of_war;Strict;1;6", FogOfWarType::STRICT, 1, 6, 5},
      {"set_fog_of_war;hybrid;2", FogOfWarType::HYBRID, 2, 6, 5},
  };
  for (const Fog& fog : fogs) {
    SCOPED_TRACE(fog.line);
    run(fog.line);
    const FogOfWarLevelConfig info = g.get_current_fog_info();
    EXPECT_EQ(info.mode, fog.type);
    EXPECT_EQ(info.default_radius, fog.radius);
    EXPECT_EQ(info.ai_radius, fog.ai);
    EXPECT_EQ(info.other_radius, fog.other);
  }
  // A type the argument check refuses never reaches the command; from a
  // code-flavoured script any other text gives the old kind.
  run("#pyev1\n$set_fog_of_war \"foggy\" 2");
  EXPECT_EQ(g.get_current_fog_info().mode, FogOfWarType::CLASSIC_DEPRECATED);

  // The switches and the fog are actions: undone in turn.
  run("skip_save;true");
  EXPECT_EQ(g.level_vars.get("_skip_save"), Value(true));
  g.action_log().run_action_backward();
  EXPECT_FALSE(g.level_vars.get("_skip_save").truthy());
}

TEST_F(ChapterFlowTest, EndTurnChecksTheTeamAndEndsTheEventThere) {
  // Units tagged "Tile" do not count as units that can take a turn. The team still exists, which
  // sets this refusal apart from the one for an unknown team below.
  for (const auto& unit : g.get_team_units("enemy")) unit->_tags.push_back("Tile");
  {
    test::LogCapture log;
    run("end_turn;enemy\ngame_var;went_on;1");
    EXPECT_TRUE(log.contains("end_turn: enemy has no units on the team"));
    EXPECT_EQ(g.game_vars.get("went_on"), Value(1)) << "the event goes on";
  }
  {
    test::LogCapture log;
    run("end_turn;nobody");
    EXPECT_TRUE(log.contains("end_turn: nobody is not a valid team team nid"));
  }
  // Without a team the command is accepted: it raises the flag and the script stops there, so
  // "after" is never set.
  auto event = run("end_turn\ngame_var;after;1");
  EXPECT_TRUE(event->end_turn_flag);
  EXPECT_FALSE(g.game_vars.contains("after"));
  // The same script on the real stack, where the event ends and hands over; the remaining command
  // must not run there either.
  play("end_turn\ngame_var;after;1");
  EXPECT_FALSE(g.game_vars.contains("after"));
}

TEST_F(ChapterFlowTest, WinningRunsTheRestOfTheScriptBeforeTheLevelEnds) {
  // This nid is refused, so no override is left behind and winning falls back to the level's usual
  // successor.
  run("set_next_chapter;9");
  play("win_game\ngame_var;after;1");
  EXPECT_EQ(g.game_vars.get("after"), Value(1));
  EXPECT_EQ(g.game_vars.get("_next_level_nid"), Value("1")) << "the normal next level";
  ASSERT_FALSE(stack().empty());
  // The names run from the bottom of the stack up, so the front is the lowest state: "title_save"
  // has taken the place of "free".
  EXPECT_EQ(stack().front(), "title_save");
}

TEST_F(ChapterFlowTest, TheTurnwheelIsForcedAndCannotRewindPastAClear) {
  auto event = run("activate_turnwheel;false");
  // The flag is 1 for a turnwheel the player may leave and 2 for a forced one, which is also what
  // the command gives without an argument.
  EXPECT_EQ(event->turnwheel_flag, 1);
  event = run("activate_turnwheel");
  EXPECT_EQ(event->turnwheel_flag, 2);

  // The clear stands between the two variables: one step back removes "b", and then the log
  // already counts as being at its start.
  run("game_var;a;1\nclear_turnwheel\ngame_var;b;1");
  g.action_log().run_action_backward();
  EXPECT_FALSE(g.game_vars.contains("b"));
  // "a" is still logged below the clear, out of the turnwheel's reach.
  EXPECT_TRUE(g.action_log().at_far_past()) << "nothing before the clear";
  EXPECT_EQ(g.game_vars.get("a"), Value(1));

  // Actions done while recording is off are never logged.
  const std::size_t logged = g.action_log().actions.size();
  run("stop_turnwheel_recording\ngame_var;quiet;1\nstart_turnwheel_recording\ngame_var;loud;1");
  EXPECT_EQ(g.game_vars.get("quiet"), Value(1));
  // Two variables are set but the log grows by one: only "loud" was recorded.
  EXPECT_EQ(g.action_log().actions.size(), logged + 1);

  // Opened once the event has ended, forced: BACK does not leave it.
  play("activate_turnwheel\ngame_var;after;1");
  EXPECT_EQ(g.game_vars.get("after"), Value(1));
  EXPECT_EQ(g.state().current(), "turnwheel");
  // BACK comes on every fourth frame, five times in twenty, with empty frames between so that each
  // is a press of its own.
  for (int i = 0; i < 20; ++i) frame(i % 4 == 0 ? "BACK" : "");
  EXPECT_EQ(g.state().current(), "turnwheel");
}

TEST_F(ChapterFlowTest, BattleSaveNamesTheSaveAndOpensTheScreenNowOrAtTheEnd) {
  // The event stays on the stack while it waits, so `play` would use up its whole limit; three
  // frames are enough for the screen to be asked for.
  play("battle_save;Before the gate;immediately\ngame_var;after;1", 3);
  EXPECT_EQ(g.game_vars.get("_save_name"), Value("Before the gate"));
  // The save screen is told through the game's memory that the save is forced and of the battle
  // kind.
  EXPECT_EQ(g.memory().get("force_save"), Value(true));
  EXPECT_EQ(g.memory().get("save_kind"), Value("battle"));
  EXPECT_FALSE(g.game_vars.contains("after")) << "the script waits for the save screen";
  // After so few frames either the screen itself or the transition leading to it may be on the
  // stack.
  EXPECT_TRUE(contains(stack(), "in_chapter_save") || contains(stack(), "transition_to")) << fmt::format("{}", fmt::join(stack(), " "));

  // Without "immediately" the script runs on to its end, and the flag alone records that a save is
  // due.
  auto later = run("battle_save\ngame_var;later;1");
  EXPECT_TRUE(later->battle_save_flag);
  EXPECT_EQ(g.game_vars.get("later"), Value(1));
}

TEST_F(ChapterFlowTest, DeleteSaveTakesOnlyTheSuspendOrASlotNumber) {
  const fs::path folder = fs::temp_directory_path() / "qv_delete_save_test";
  // Clears what an interrupted earlier run may have left, so the folder holds just the files
  // written below.
  fs::remove_all(folder);
  fs::create_directories(folder / "saves");
  const fs::path before = fs::current_path();
  // The saves are looked up in "saves" under the working directory, so the whole process moves
  // into a scratch folder for this test.
  fs::current_path(folder);
  // Files that must go and files that must stay: slot 2 with its restart file, another slot, the
  // suspend pair and a file that is no save at all.
  const Names files = {"quorvane_demo-suspend.pmeta", "quorvane_demo-suspend.p", "quorvane_demo-2.p",
                       "quorvane_demo-2.pmeta",       "quorvane_demo-restart2.p", "quorvane_demo-1.p",
                       "x"};
  for (const std::string& name : files) std::ofstream(fs::path("saves") / name) << "-";
  // Keeps the order of `files`, so the expected lists below are written in that order too.
  const auto present = [&] {
    Names out;
    for (const std::string& name : files)
      if (fs::exists(fs::path("saves") / name)) out.push_back(name);
    return out;
  };
  test::LogCapture log;
  // Only the suspend's .pmeta file is removed; the .p file beside it stays.
  run("delete_save;Suspend");
  EXPECT_EQ(present(), (Names{"quorvane_demo-suspend.p", "quorvane_demo-2.p", "quorvane_demo-2.pmeta",
                              "quorvane_demo-restart2.p", "quorvane_demo-1.p", "x"}));
  g.current_save_slot = 0;
  run("delete_save;2");
  // Slot 2 takes its save, its metadata and its restart file with it, while slot 1 is untouched.
  EXPECT_EQ(present(), (Names{"quorvane_demo-suspend.p", "quorvane_demo-1.p", "x"}));
  // A path, a number beyond the slots, a negative one, a number with a letter after it and plain
  // text. "1x" must not be read as slot 1, whose file is still there to show it, and neither form
  // of "x" may remove a file of that name.
  for (const char* bad : {"../x", "7", "-1", "1x", "x"}) run(std::string("delete_save;") + bad);
  EXPECT_EQ(present(), (Names{"quorvane_demo-suspend.p", "quorvane_demo-1.p", "x"}));
  EXPECT_TRUE(log.contains("delete_save: ../x is not a save slot"));
  EXPECT_TRUE(log.contains("delete_save: 7 is not a save slot"));
  // The working directory is restored first, since the process should not be standing in the
  // folder it removes.
  fs::current_path(before);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace qv
