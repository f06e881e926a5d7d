// The demo's road replayed headless from its recording (tests/road/
// demo_road.rec, made by qv_record_road from tests/road/demo_road.cpp;
// regenerate it there after a change to the demo): the real program start,
// the frame loop, the fixed 16 ms clock and the recorded buttons. Each step
// of the road must come in its order with the stack, the variables and the
// files it stands for; the log must hold no error but the one the demo's
// Opening makes on purpose; the last frame's
// screenshot is the golden picture the window replays are compared with.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/logger.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/dialog_backlog.h"
#include "engine/game/controllers/overworld_controller.h"
#include "engine/objects/overworld/overworld_entity_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/overworld/overworld_manager.h"
#include "engine/overworld/overworld_scene.h"
#include "engine/game/game_state.h"
#include "engine/game/save_slots.h"
#include "engine/objects/item_object.h"
#include "engine/objects/level_object.h"
#include "engine/objects/unit_object.h"
#include "engine/game/achievements.h"
#include "engine/menus/choice_menu.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/prep/prep_main_state.h"
#include "harness/button_recording.h"
#include "harness/golden_image.h"
#include "harness/headless_replay.h"
#include "harness/singletons.h"
#include "harness/test_support.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// One step of the road. play_road asks `reached` of the first step still open, frame after frame,
// and on the frame it turns true runs `check` once, so both see the same game state. Steps hold no
// state of their own: they read the live game and the files on disk.
struct Milestone {
  std::string name;
  // Asked on many frames before its moment comes, so it must change nothing and must cope with
  // parts of the game that do not exist yet, such as a missing level or overworld.
  std::function<bool()> reached;
  std::function<void()> check;  // what must hold once reached
};

// Comparing the whole list with a single name also demands that no other state lies on the stack;
// top_is looks at the current state alone and lets the rest be.
Names stack() { return game().state().state_names(); }
bool top_is(const char* name) { return game().state().current() == name; }

// Counts by nid. A missing unit gives -1 rather than 0, so a check that an item is gone (the Door
// Key, expected 0) fails if the unit itself is gone.
int items_named(const char* unit_nid, const char* item) {
  const auto unit = game().get_unit(unit_nid);
  return unit ? static_cast<int>(std::ranges::count_if(unit->items, [item](const auto& it) { return it->nid == item; }))
              : -1;
}

// Searches the printed form of the saved log, so a piece of a spoken line is enough. With no log
// yet the answer is false, which lets a step wait for its line from the very start.
bool backlog_has(const std::string& line) {
  return game().dialog_log && game().dialog_log->save().repr().find(line) != std::string::npos;
}

// Empty both for an unknown unit and for one off the map. Comparing with a tile therefore fails in
// either case, and a plain truth test means "stands on the map".
std::optional<Point> position_of(const char* nid) {
  const auto unit = game().get_unit(nid);
  return unit ? unit->position : std::nullopt;
}

// Null while no overworld controller exists, so a `reached` that may run before that has to test
// it first, as "Hill Pass revealed" does.
OverworldScene* overworld() {
  return game().overworld_controller ? game().overworld_controller->scene() : nullptr;
}

// Any one sign is enough: the dead flag, no place on the map, or no hit points left. An unknown
// unit counts as not fallen, so a step waiting for a fall cannot be reached through a unit that
// was never loaded.
bool fallen(const char* nid) {
  const auto unit = game().get_unit(nid);
  return unit && (unit->dead || !unit->position || unit->get_hp() <= 0);
}

// The names of the weather over the shown map.
Names weather_names(GameState& g) {
  Names names;
  // No map, or weather that is not a list, reads as no weather.
  if (!g.tilemap() || !g.tilemap()->weather.is_sequence()) return names;
  for (const Value& entry : g.tilemap()->weather.items()) {
    // An entry is either a bare name or a sequence that starts with the name. Anything else
    // becomes "?", so an odd shape shows up in the comparison instead of being dropped.
    const Value& name = entry.is_sequence() && !entry.items().empty() ? entry.items().front() : entry;
    names.push_back(name.is_string() ? std::string(name.as_string()) : "?");
  }
  return names;
}

// The road, in order: the title, the Prologue won, the save screen, the
// overworld and Chapter 1's base and preparations, then its fight to turn
// 2: the flood, and the turnwheel that takes back Alden's move.
std::vector<Milestone> demo_road() {
  // The lambdas run long after this function has returned. Capturing the reference g by reference
  // ties them to the game object itself, not to the local name, so they stay valid as long as that
  // object lives.
  GameState& g = game();
  // The order carries meaning, since only the first open step is tested. The free cursor on turn 1
  // is awaited twice, for the Prologue and for Chapter 1, and only the steps in between tell the
  // two apart.
  return {
      {"the title", [] { return stack() == Names{"title_start"}; },
       [] { EXPECT_FALSE(fs::exists("saves/quorvane_demo-0.pmeta")) << "no save before the new game"; }},
      {"the new game saved in the first slot", [] { return fs::exists("saves/quorvane_demo-0.pmeta"); },
       [&g] {
         const SaveSlot slot(fs::path("saves") / "quorvane_demo-0.pmeta", 0);
         EXPECT_EQ(slot.kind, "start");
         EXPECT_EQ(slot.mode, "Normal");
         // A failed ASSERT leaves only this lambda. It guards the dereference below it, while the
         // replay and the later steps go on.
         ASSERT_TRUE(g.current_mode);
         EXPECT_FALSE(g.current_mode->permadeath) << "Casual";
         // The recording holds buttons, not results, so the road can repeat only if the random
         // rolls do; the seed is checked before anything is rolled in a fight.
         EXPECT_EQ(g.game_vars.get("_random_seed"), Value(std::int64_t{20260217}));
       }},
      {"the Prologue's chapter title", [] { return top_is("chapter_title"); },
       [&g] {
         ASSERT_TRUE(g.level());
         EXPECT_EQ(g.level()->nid, "0");
       }},
      {"the Opening's free cursor", [&g] { return stack() == Names{"free"} && g.turncount == 1; },
       [] {
         // The starting count for the chest step, which expects the same key to be gone.
         EXPECT_EQ(items_named("Alden", "Door Key"), 1);
         EXPECT_TRUE(backlog_has("So began the long watch on the border road."));
       }},
      {"the village visited", [&g] { return g.get_money() == 300; },
       [] {
         // The 300 gold awaited here is what the Runeblade later uses up, leaving 0.
         EXPECT_EQ(position_of("Alden"), (Point{1, 10}));
         EXPECT_EQ(items_named("Alden", "Vulnerary"), 2);
       }},
      {"turn 2", [&g] { return stack() == Names{"free"} && g.turncount == 2; },
       [] { EXPECT_EQ(position_of("Brisa"), (Point{0, 11})) << "beside the armory"; }},
      {"the talk", [] { return backlog_has("The short way had wolves."); },
       [] { EXPECT_EQ(position_of("Alden"), (Point{0, 12})) << "on the armory, beside Brisa"; }},
      {"the armory", [] { return top_is("shop"); }, [] { EXPECT_EQ(position_of("Alden"), (Point{0, 12})); }},
      {"the Runeblade bought", [] { return items_named("Alden", "Runeblade") == 1; },
       [&g] { EXPECT_EQ(g.get_money(), 0) << "the village's 300 gold"; }},
      {"turn 3 and the reinforcements", [&g] { return stack() == Names{"free"} && g.turncount == 3; },
       [] {
         EXPECT_TRUE(backlog_has("Now, lads! Down from the ridge!"));
         // Both must have a tile, so being loaded without having arrived on the map is not enough.
         EXPECT_TRUE(position_of("104"));
         EXPECT_TRUE(position_of("105"));
       }},
      {"the gate guard fallen", [] { return fallen("103"); },
       [] { EXPECT_FALSE(fallen("Alden")); }},
      {"the chest opened", [] { return items_named("Alden", "Guard Ring") == 1; },
       [] {
         // This runs on the very frame the ring is among Alden's items, so the key has to be spent
         // by then, not some frames later: its count goes from 1 at the Opening to 0 here.
         EXPECT_EQ(position_of("Alden"), (Point{17, 2}));
         EXPECT_EQ(items_named("Alden", "Door Key"), 0) << "its one use spent on the lock";
       }},
      {"the boss conversation", [] { return backlog_has("The ridge is mine, and so is the road!"); },
       [] { EXPECT_FALSE(fallen("Vesk")); }},
      {"Vesk Falls", [] { return backlog_has("The ridge... was never yours to keep..."); },
       [&g] {
         // The last words must come with Vesk already down and the Prologue still the loaded
         // level, before the victory card and the save.
         EXPECT_TRUE(fallen("Vesk"));
         ASSERT_TRUE(g.level());
         EXPECT_EQ(g.level()->nid, "0");
       }},
      {"the victory card", [] { return top_is("victory"); }, [] {}},
      {"the achievement", [] {
         // The lookup may give null, and an achievement can exist without being complete, so both
         // are tested before the step counts as reached.
         const Achievement* won = ACHIEVEMENTS().achievements().get("first_victory");
         return won && won->complete;
       },
       [] { EXPECT_TRUE(top_is("event")) << "completed by the event, with its banner"; }},
      {"the save screen", [] { return top_is("title_save"); },
       [] { EXPECT_FALSE(fs::exists("saves/quorvane_demo-1.pmeta")) << "the second slot still free"; }},
      {"the won Prologue saved in the second slot", [] { return fs::exists("saves/quorvane_demo-1.pmeta"); },
       [] {
         SaveSlot slot(fs::path("saves") / "quorvane_demo-1.pmeta", 1);
         slot.read();
         EXPECT_EQ(slot.kind, std::optional<std::string>("overworld"));
         EXPECT_TRUE(fs::exists("saves/quorvane_demo-achievements.p"));
       }},
      {"the overworld", [&g] { return top_is("overworld") && g.is_displaying_overworld(); },
       [&g] {
         // The condition asks only for the current state; the check adds that nothing lies beneath
         // it. A leftover state thus fails here by name instead of leaving the road stuck.
         EXPECT_EQ(stack(), Names{"overworld"});
         EXPECT_EQ(g.tilemap()->nid, "brisen_world");
         EXPECT_EQ(g.game_vars.get("_next_level_nid"), Value("1"));
         EXPECT_EQ(overworld()->manager().selected_entity()->on_node, std::optional<NID>("eastmarch"));
       }},
      {"Hill Pass revealed",
       [] { return overworld() && overworld()->manager().revealed_node_nids().contains("hillpass"); },
       [] { EXPECT_TRUE(overworld()->manager().revealed_node_nids().contains("capital")); }},
      {"the walk to Hill Pass", [] { return top_is("overworld_movement"); }, [] {}},
      {"Chapter 1 begins", [&g] { return g.level() && g.level()->nid == "1" && !g.is_displaying_overworld(); },
       [&g] { EXPECT_TRUE(g.get_unit("Corvin")) << "Chapter 1's party"; }},
      {"the road's choice", [] { return top_is("player_choice"); }, [] {}},
      {"the squad named", [&g] { return g.game_vars.get("squad") == Value("AA"); },
       [&g] { EXPECT_EQ(g.game_vars.get("route"), Value("Bridge")); }},
      {"the base", [] { return top_is("base_main"); },
       [] { EXPECT_TRUE(backlog_has("AA, with me. We take the Bridge.")); }},
      {"the camp talk", [] { return backlog_has("Fed and shod."); }, [] {}},
      {"a purchase at the market", [&g] { return g.get_money() > 0 && g.get_money() < 1000; },
       [&g] { EXPECT_EQ(g.state().current(), "prep_market"); }},
      {"the preparations", [] { return top_is("prep_main"); },
       [&g] {
         ASSERT_TRUE(g.level());
         EXPECT_EQ(g.level()->nid, "1");
         // The menu can be reached only through the concrete state class. The cast gives null for
         // any other class, and the ASSERT stops before the menu is read.
         const auto* prep = dynamic_cast<const PrepMainState*>(g.state().current_state());
         ASSERT_TRUE(prep && prep->menu());
         Names rows;
         for (int i = 0; i < prep->menu()->num_options(); ++i) {
           // A row's value may be of another type than text, and std::get would throw on it. Such
           // a row becomes an empty string, so the comparison below prints the whole list.
           const MenuValue value = prep->menu()->option(i).get();
           rows.push_back(std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : "");
         }
         EXPECT_EQ(rows, (Names{"Pick Units", "Manage", "Formation", "Scout", "Options", "Save", "Fight"}));
       }},
      {"Chapter 1's fight", [&g] { return stack() == Names{"free"} && g.turncount == 1; },
       [&g] {
         // The state before the flood: the next step expects another win text and rain, and proves
         // a change only because both are pinned here.
         EXPECT_EQ(g.level()->objective.win, "Defeat every enemy");
         EXPECT_TRUE(weather_names(g).empty());
       }},
      {"the flood of turn 2", [&g] { return stack() == Names{"free"} && g.turncount == 2; },
       [&g] {
         EXPECT_TRUE(backlog_has("The river has burst its banks!"));
         EXPECT_EQ(weather_names(g), Names{"rain"});
         EXPECT_EQ(g.tilemap()->get_terrain({12, 7}), "Flooded Bridge");
         EXPECT_EQ(g.level()->objective.simple, "Hold the bridge: {e:game.turncount}/5") << "counted as drawn";
         EXPECT_EQ(g.level()->objective.win, "Hold the bridge until turn 5");
         EXPECT_EQ(position_of("Alden"), (Point{2, 12})) << "the squad held on turn 1";
       }},
      {"the turnwheel", [] { return top_is("turnwheel"); },
       [&g] {
         // Alden goes from (2, 12) in the step before to (1, 8) here, and must be back on (2, 12)
         // in the next one.
         EXPECT_EQ(position_of("Alden"), (Point{1, 8})) << "moved before the wheel was turned";
         EXPECT_EQ(g.game_vars.get("_current_turnwheel_uses"), Value(std::int64_t{3}));
       }},
      {"Alden's move taken back",
       [&g] {
         // Both halves are needed. The free cursor also returns when the wheel is closed unused,
         // but then the uses stay at 3; the drop to 2 shows that a rewind was paid for.
         return stack() == Names{"free"} && g.game_vars.get("_current_turnwheel_uses") == Value(std::int64_t{2});
       },
       [&g] {
         // Only the move is taken back, not the turn: the count stays at 2 and the rain of that
         // turn stays too.
         EXPECT_EQ(g.turncount, 2);
         EXPECT_EQ(position_of("Alden"), (Point{2, 12}));
         const auto alden = g.get_unit("Alden");
         ASSERT_TRUE(alden);
         EXPECT_FALSE(alden->finished()) << "his turn is his again";
         EXPECT_EQ(weather_names(g), Names{"rain"}) << "the flood is older than the move";
       }},
  };
}

class DemoRoadTest : public testing::Test {
 protected:
  void SetUp() override {
    // The folder comes first because the demo is linked into it, and the singletons are reset so
    // that nothing from an earlier test in this process reaches the program start.
    folder = std::make_unique<test::ScenarioFolder>();
    test::reset_singletons();
    folder->link_demo();
  }
  void TearDown() override {
    // Logging and the singletons are shut down before the folder is released, so nothing still
    // running relies on a folder that is gone.
    shutdown_logging();
    test::reset_singletons();
    folder.reset();
  }

  // Replays tests/road/<file>: every milestone must be reached in order,
  // the log must hold no error, and the end frame's screenshot must equal
  // the golden picture.
  void play_road(const std::string& file, const std::vector<Milestone>& steps, const std::string& golden) {
    const test::ButtonRecording recording = test::ButtonRecording::load(test::source_dir() / "tests/road" / file);
    // Index of the first step not yet reached. It only grows, and it outlives the replay so that
    // the end can tell how far the road came.
    std::size_t next = 0;
    std::optional<fs::path> log_file;
    const test::ReplayOutcome outcome = test::replay_headless(recording, [&](std::int64_t frame) {
      // The log's name is taken on the first frame, while the program runs, and kept for reading
      // after the replay has ended.
      if (!log_file) log_file = get_log_fname();
      // A loop and not a single test, because several steps may come true on one frame. A step
      // that is never reached blocks all those after it.
      for (; next < steps.size() && steps[next].reached(); ++next) {
        // Lives for one pass of the loop, so a failure inside the check is printed with the step's
        // name and frame.
        SCOPED_TRACE(steps[next].name + " at frame " + std::to_string(frame));
        steps[next].check();
      }
    });
    ASSERT_EQ(outcome.status, 0);
    // Counted from frame 0, an end frame of 100 makes 101 frames, and the closing one makes 102.
    EXPECT_EQ(outcome.frames, recording.end_frame + 2) << "the window closes on the frame after the end";
    EXPECT_EQ(next, steps.size()) << "not reached: " << (next < steps.size() ? steps[next].name : "");

    // Empty if the replay never called back, in which case there is no log to read.
    ASSERT_TRUE(log_file);
    const std::string log = test::read_file(*log_file);
    std::size_t at = 0;
    for (std::size_t end; (end = log.find('\n', at)) != std::string::npos; at = end + 1) {
      const std::string line = log.substr(at, end - at);
      if (line.find("ERROR") != std::string::npos || line.find("CRITICAL") != std::string::npos)
        ADD_FAILURE() << "an error in the log: " << line;
    }

    std::vector<fs::path> shots;
    for (const fs::directory_entry& entry : fs::directory_iterator("screenshots")) shots.push_back(entry.path());
    // The directory is listed in no fixed order, so front() is surely the end frame's picture only
    // when there is exactly one.
    ASSERT_EQ(shots.size(), 1u) << "one screenshot, of the end frame";
    EXPECT_GOLDEN(engine::image_load(shots.front()), golden);
  }

  std::unique_ptr<test::ScenarioFolder> folder;
};

// The steps are built here, after SetUp has reset the singletons, so they are bound to the game
// that the replay goes on to play.
TEST_F(DemoRoadTest, GoldenTheRoadFromTheTitleToChapterOnesRewoundTurnTwoReachesEveryStepInOrderWithoutAnError) {
  // The one error the demo logs on purpose: its Opening reads a variable
  // nothing sets, and the line shows "??" in its place.
  play_road("demo_road.rec", demo_road(), "demo_road_turnwheel_rewound");
}

}  // namespace
}  // namespace qv
