// The turn cycle as start-up wires it on the demo's Prologue: the black
// loading screen, the turn change with the triggers it fires and the states
// it stacks, the opening event, the player banner with its automatic save,
// and the free cursor after it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data/database/database.h"
#include "data/database/level_prefab.h"
#include "data/database/region.h"
#include "data/database/team.h"
#include "engine/actions/action_log.h"
#include "engine/actions/markers.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/dialog_backlog.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/save_writer.h"
#include "engine/objects/level_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/initiative_tracker.h"
#include "engine/rules/phase_controller.h"
#include "engine/sound/sound_thread.h"
#include "harness/battle_scenario.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

using Stack = std::vector<std::string>;

// The loading screen's song worker needs the real sound controller.
class TurnCycleTest : public test::BattleScenario {
 protected:
  TurnCycleTest() { real_sound = true; }

  static int team_index(const std::string& team) {
    static const std::vector<std::string> order{"player", "enemy", "enemy2", "other", "pirates"};
    return static_cast<int>(std::find(order.begin(), order.end(), team) - order.begin());
  }
};

TEST_F(TurnCycleTest, LoadingHandsOverOnlyAfterMoreThanASecond) {
  // No level: nothing to load, so the wait starts at the first update.
  g.clear();
  g.load_states({"start_level_asset_loading"});
  frame();
  frame({}, 1000);
  EXPECT_EQ(g.state().state_names(), (Stack{"start_level_asset_loading"})) << "exactly 1000 ms is not enough";
  frame({}, 1);
  EXPECT_EQ(g.state().state_names(), (Stack{"start_level_asset_loading", "turn_change"}));
  frame();
  const Stack after = g.state().state_names();
  EXPECT_EQ(std::ranges::find(after, "start_level_asset_loading"), after.end())
      << "the turn change cut the loading screen away";
}

// However long the level's songs take to decode, the level opens on the
// same frame: the frame of the start asks for them and the second counts
// from the next one.
TEST_F(TurnCycleTest, ALevelHandsOverASecondAfterTheFrameThatAskedForItsSongs) {
  start_level("0");
  const Stack loading{"start_level_asset_loading"};
  frame({}, 5000);
  EXPECT_EQ(g.state().state_names(), loading) << "the frame of the start does not count";
  frame();
  frame({}, 1000);
  EXPECT_EQ(g.state().state_names(), loading) << "exactly 1000 ms is not enough";
  frame({}, 1);
  EXPECT_EQ(g.state().state_names(), (Stack{"start_level_asset_loading", "turn_change"}));
  // The decode still under way finishes before the next test.
  const SoundController& songs = get_sound_thread();
  for (int i = 0; i < 60000 && songs.songs_loading(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(TurnCycleTest, ALevelsSongsLoadOnTheWorkerBeforeTheWait) {
  start_level("0");
  const Stack loading{"start_level_asset_loading"};
  frame();
  // The songs of the music table decode on the sound controller's loader;
  // the wait is engine time.
  int frames = 0;
  while (g.state().state_names() == loading && frames < 100000) {
    frame();
    ++frames;
  }
  EXPECT_GT(frames * 16, 1000);
  EXPECT_EQ(g.state().state_names(), (Stack{"start_level_asset_loading", "turn_change"}));
  frame();
  EXPECT_EQ(g.state().state_names().front(), "free") << "the turn change cut the loading screen away";
}

struct TurnChangeCase {
  std::string ended;  // the team whose phase ends
  int turn_before;
  Stack pushed;
  std::vector<std::string> fired;
  std::string team_fired;  // the team of the phase_change record
  int turn_after;
  bool cursor_kept;  // previous_cursor_position written
};

TEST_F(TurnCycleTest, ATurnChangeStacksTheNextPhaseAndFiresItsTriggers) {
  const std::vector<TurnChangeCase> cases{
      {"other", 0, {"free", "status_upkeep", "phase_change"}, {"phase_change", "turn_change", "level_start"}, "player", 1,
       false},
      {"other", 1, {"free", "status_upkeep", "phase_change"}, {"phase_change", "turn_change"}, "player", 2, false},
      {"player", 1, {"ai", "status_upkeep", "phase_change"}, {"phase_change", "enemy_turn_change"}, "enemy", 1, true},
      // No unit of "enemy2" is on the map: its phase is skipped.
      {"enemy", 1, {"ai", "status_upkeep", "phase_change"}, {"phase_change", "other_turn_change"}, "other", 1, false},
  };
  for (const TurnChangeCase& c : cases) {
    SCOPED_TRACE(c.ended + " ends on turn " + std::to_string(c.turn_before));
    // States left below the turn change go without their hooks.
    test::RecordingEvents& recording = prologue({"free", "turn_change"});
    g.phase->current = team_index(c.ended);
    g.turncount = c.turn_before;
    g.memory().set_item("previous_cursor_position", Value());
    frame();
    EXPECT_EQ(g.state().state_names(), c.pushed);
    EXPECT_EQ(recording.fired, c.fired);
    ASSERT_FALSE(recording.records.empty());
    EXPECT_EQ(recording.records.front().to_args().get(Value("team")), Value(c.team_fired));
    EXPECT_EQ(g.turncount, c.turn_after);
    EXPECT_EQ(!g.memory().get(Value("previous_cursor_position")).is_none(), c.cursor_kept);
  }
}

TEST_F(TurnCycleTest, ATeamOfTheProjectsOwnFiresOnlyThePhaseChange) {
  db().teams.append(Team("pirates"));
  test::RecordingEvents& recording = prologue({"free", "turn_change"});
  // 201 turns pirate, so "other" has nobody left and is skipped too.
  g.get_unit("201")->team = "pirates";
  g.phase->current = team_index("enemy");
  g.turncount = 1;
  frame();
  EXPECT_EQ(g.phase->get_current(), "pirates");
  EXPECT_EQ(g.state().state_names(), (Stack{"ai", "status_upkeep", "phase_change"}));
  EXPECT_EQ(recording.fired, (std::vector<std::string>{"phase_change"}));
}

TEST_F(TurnCycleTest, InInitiativeOrderTheTurnChangesOnlyWhenTheOrderWraps) {
  db().constants.get("initiative")->set_value(true);
  for (const bool last_in_line : {false, true}) {
    SCOPED_TRACE(last_in_line ? "the last unit's turn ends" : "the first unit's turn ends");
    test::RecordingEvents& recording = prologue({"free", "turn_change"});
    g.initiative = std::make_unique<InitiativeTracker>();
    g.initiative->start({g.get_unit("Alden"), g.get_unit("101")});
    g.initiative->next();
    if (last_in_line) g.initiative->next();
    g.turncount = 1;
    frame();
    const bool turned = std::ranges::find(recording.fired, "turn_change") != recording.fired.end();
    EXPECT_EQ(turned, last_in_line);
    EXPECT_EQ(g.turncount, last_in_line ? 2 : 1);
    ASSERT_TRUE(g.initiative->get_current_unit());
    EXPECT_EQ(g.initiative->get_current_unit()->nid, last_in_line ? "Alden" : "101");
  }
}

TEST_F(TurnCycleTest, TimedRegionsAgeFromTheSecondTurnAndGoWhenTheyRunOut) {
  // The level file may hold the turns left as a number or as its text.
  for (const Value& stored : {Value(1), Value("1")}) {
    for (const int turn_before : {0, 1}) {
      SCOPED_TRACE("stored " + stored.repr() + ", turn " + std::to_string(turn_before + 1));
      Region* record = db().levels.get("0")->regions.get("Ford");
      ASSERT_TRUE(record);
      Value saved = record->save();
      saved.set_item(Value("time_left"), stored);
      *record = Region::restore(saved);
      test::RecordingEvents& recording = prologue({"turn_change"});
      auto ford = g.get_region("Ford");
      ASSERT_TRUE(ford);
      g.phase->current = team_index("other");
      g.turncount = turn_before;
      frame();
      const bool kept = std::ranges::find(g.level()->regions, ford) != g.level()->regions.end();
      const bool completed = std::ranges::find(recording.fired, "time_region_complete") != recording.fired.end();
      EXPECT_EQ(kept, turn_before == 0);
      EXPECT_EQ(completed, turn_before == 1);
      EXPECT_EQ(ford->time_left, turn_before == 0 ? 1 : 0);
    }
  }
}

TEST_F(TurnCycleTest, WithNoUnitOnTheMapThePlayersPhaseComesBackAndTheTurnStillRises) {
  prologue({"free", "turn_change"});
  for (const auto& unit : g.get_all_units()) unit->position.reset();
  g.phase->current = team_index("player");
  g.turncount = 1;
  frame();
  EXPECT_EQ(g.phase->get_current(), "player");
  EXPECT_EQ(g.turncount, 2);
  EXPECT_EQ(g.state().state_names(), (Stack{"free", "status_upkeep", "phase_change"}));
}

TEST_F(TurnCycleTest, TheProloguesTestPlayOpensOnItsEventThenTheBannerThenTheFreeCursor) {
  test::LogCapture log;
  start_level("0");
  const std::filesystem::path save = std::filesystem::path("saves") / "quorvane_demo-turn_change-0-1.p";
  bool saved_during_event = false;
  // The songs load in real time; the frames are engine time.
  for (int i = 0; i < 1000000 && g.state().current() == "start_level_asset_loading"; ++i) frame();
  for (int i = 0; i < 3000 && g.state().current() != "free"; ++i) {
    frame(g.state().current() == "event" && i % 20 == 0 ? "SELECT" : "");
    if (g.state().current() == "event" && std::filesystem::exists(save)) saved_during_event = true;
  }
  const std::vector<Stack> expected{
      {"start_level_asset_loading"},
      {"start_level_asset_loading", "turn_change"},
      {"free", "status_upkeep", "phase_change", "event"},
      // The opening shows the chapter's title, left to run its course.
      {"free", "status_upkeep", "phase_change", "event", "chapter_title"},
      {"free", "status_upkeep", "phase_change", "event", "chapter_title", "transition_in"},
      {"free", "status_upkeep", "phase_change", "event", "chapter_title"},
      {"free", "status_upkeep", "phase_change", "event", "chapter_title", "transition_pop"},
      {"free", "status_upkeep", "phase_change", "event"},
      // The opening pans the camera to Vesk and waits until it rests.
      {"free", "status_upkeep", "phase_change", "event", "move_camera"},
      {"free", "status_upkeep", "phase_change", "event"},
      {"free", "status_upkeep", "phase_change"},
      {"free", "status_upkeep"},
      {"free"},
  };
  EXPECT_EQ(stacks, expected);
  EXPECT_EQ(g.turncount, 1);
  EXPECT_EQ(g.phase->get_current(), "player");
  // The opening was read to its end before the banner's save.
  ASSERT_TRUE(g.dialog_log);
  EXPECT_FALSE(g.dialog_log->save().items().empty());
  EXPECT_FALSE(saved_during_event);
  wait_for_saves();
  EXPECT_TRUE(std::filesystem::exists(save));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path("saves") / "quorvane_demo-turn_change-0-1.pmeta"));
  EXPECT_TRUE(log.contains("Saving as we enter player phase!"));
  // The banner shows for its full time before the phase is played.
  ASSERT_TRUE(g.cursor);
  EXPECT_EQ(g.cursor->get_position(), g.get_unit("Alden")->position) << "the cursor starts on the lord";
}

TEST_F(TurnCycleTest, APhaseChangeSavesLocksAndResetsByTeam) {
  struct Case {
    std::string team;
    std::optional<std::string> save;
    bool locked;
  };
  const std::vector<Case> cases{
      {"player", "quorvane_demo-turn_change-0-3", false},
      {"enemy", "quorvane_demo-enemy_turn_change-0-3", true},
      {"other", std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.team);
    std::filesystem::remove_all("saves");
    prologue({"free", "phase_change"});
    g.turncount = 3;
    g.phase->current = team_index(c.team);
    auto alden = g.get_unit("Alden");
    alden->set_finished(true);
    const std::size_t logged = g.action_log().actions.size();
    frame();
    EXPECT_FALSE(alden->finished()) << "turn flags reset";
    std::optional<bool> lock;
    for (std::size_t i = logged; i < g.action_log().actions.size(); ++i)
      if (auto* marker = dynamic_cast<LockTurnwheel*>(g.action_log().actions[i].get())) lock = marker->lock;
    EXPECT_EQ(lock, std::optional<bool>(c.locked));
    wait_for_saves();
    const bool any_save = std::filesystem::exists("saves") && !std::filesystem::is_empty("saves");
    EXPECT_EQ(any_save, c.save.has_value());
    if (c.save) {
      EXPECT_TRUE(std::filesystem::exists(std::filesystem::path("saves") / (*c.save + ".p")));
    }
    // The banner's 1368 ms, then the pop.
    for (int i = 0; i < 100 && g.state().current() == "phase_change"; ++i) frame();
    EXPECT_EQ(g.state().state_names(), (Stack{"free"}));
  }
}

TEST_F(TurnCycleTest, BenchedPartyUnitsRestOnlyAtTheFirstTurnsPlayerPhase) {
  db().constants.get("fatigue")->set_value(true);
  db().constants.get("reset_fatigue")->set_value(true);
  struct Case {
    std::string team;
    int turn;
    bool rests;
  };
  const std::vector<Case> cases{{"player", 1, true}, {"player", 2, false}, {"enemy", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.team + " on turn " + std::to_string(c.turn));
    prologue({"free", "phase_change"});
    g.turncount = c.turn;
    g.phase->current = team_index(c.team);
    auto alden = g.get_unit("Alden");
    auto brisa = g.get_unit("Brisa");
    g.leave(*brisa);
    alden->set_fatigue(5);
    brisa->set_fatigue(5);
    frame();
    EXPECT_EQ(brisa->get_fatigue(), c.rests ? 0 : 5) << "off the map";
    EXPECT_EQ(alden->get_fatigue(), 5) << "on the map: never";
  }
}

TEST_F(TurnCycleTest, ARoamingPhaseChangeShowsNoBannerYetSavesAndResetsTheUnits) {
  prologue({"free", "phase_change"});
  g.turncount = 1;
  g.phase->current = team_index("player");
  auto alden = g.get_unit("Alden");
  g.set_roam(true);
  g.set_roam_unit(*alden);
  alden->set_finished(true);
  frame();
  EXPECT_EQ(g.state().state_names(), (Stack{"free"})) << "gone at its first update, without the banner";
  EXPECT_FALSE(alden->finished());
  wait_for_saves();
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path("saves") / "quorvane_demo-turn_change-0-1.p"));
}

}  // namespace
}  // namespace qv
