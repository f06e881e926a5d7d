// The overworld as start-up wires it on the demo: shown after the won
// Prologue, the party placed and the next level flagged, free travel over
// the revealed roads with the arrival and level screens that follow a
// walk, and the game and party menus.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/screens/title/title_load_state.h"
#include "events/event.h"
#include "events/narration_dialogue.h"
#include "harness/golden_image.h"
#include "harness/overworld_play.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::Names;
using OverworldPlayTest = test::OverworldPlay;

// The log capture is created before the overworld shows, because the automatic placement line is
// written on the way there and is looked for at the end. The win itself comes from a one-line
// script, so no chapter has to be fought.
TEST_F(OverworldPlayTest, TheWonPrologueSavesAnOverworldSaveAndShowsTheOverworldWithThePartyPlaced) {
  test::LogCapture log;
  g.load_states({"free"});
  events()._add_event_from_script("Won", "win_game", generic_trigger());
  ASSERT_TRUE(run_until([&] { return top_is("title_save"); }));
  frame();
  frame("SELECT");
  // The overworld shows, and the demo's start event of the next level runs
  // over it at once.
  ASSERT_TRUE(run_until([&] { return g.state().current() == "event"; }, 200));
  EXPECT_EQ(g.state().state_names(), (Names{"overworld", "event"}));
  // Asserted rather than expected: front() on an empty list would be undefined, so the test must
  // stop here if no event was started.
  ASSERT_FALSE(events().all_events().empty());
  EXPECT_EQ(events().all_events().front()->nid(), "1 Road to the Hills");
  // The metadata file is read back from disk just below, so the pending save has to be finished
  // first. Reading earlier could find no file or an older one.
  wait_for_saves();
  SaveSlot written(fs::path("saves") / "quorvane_demo-0.pmeta", 0);
  written.read();
  EXPECT_EQ(written.kind, std::optional<std::string>("overworld"));

  ASSERT_TRUE(g.is_displaying_overworld());
  EXPECT_EQ(g.tilemap()->nid, "brisen_world");
  EXPECT_EQ(g.level_nid(), std::optional<NID>("1"));
  // The won chapter leaves the party on no node, so start-up has to choose one. Both the logical
  // node here and the log line below are checked, which shows the place came from the automatic
  // placement.
  EXPECT_EQ(party().on_node, std::optional<NID>("eastmarch"));
  EXPECT_TRUE(log.contains("OverworldFreeState: no position detected. automatically placing party Eastern Guard at "
                           "node Eastmarch."));
  EXPECT_TRUE(manager().revealed_node_nids().contains("eastmarch"));
  ASSERT_FALSE(music->songs.empty());
  EXPECT_EQ(music->songs.back(), std::make_pair(std::string("Main Theme"), 400));
  // Only the next level's node carries the flag.
  for (const OverworldNodeObject& node : manager().nodes())
    EXPECT_EQ(manager().has_node_property(node.nid(), "IS_NEXT_LEVEL"), node.nid() == "hillpass") << node.nid();
  // The cursor stands on the party's node.
  EXPECT_EQ(g.overworld_controller->scene()->cursor().position, (Point{4, 14}));
}

TEST_F(OverworldPlayTest, GoldenTheFreeOverworldWithItsTitleAndMinimap) {
  show_overworld("1");
  reveal_everything();
  // A fixed number of frames after the reveal brings the picture to the same moment on each run,
  // which the comparison with the stored image depends on.
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_GOLDEN(surface, "overworld_free_title_minimap");
}

TEST_F(OverworldPlayTest, TheDemosStartEventNarratesThenRevealsTheRoadsASecondAtATime) {
  show_overworld("1", true);
  ASSERT_TRUE(run_until([&] { return !events().all_events().empty(); }, 20));
  const std::shared_ptr<Event> event = events().all_events().front();
  // The child is looked up again at each call instead of being kept, since the narration does not
  // exist until the event has opened it. The cast gives null when the child is missing or of
  // another type, hence the null check before its first use.
  auto narration = [&] {
    return std::dynamic_pointer_cast<NarrationDialogue>(event->overlay_ui->get_child("event_narration"));
  };
  // A blocked event is waiting on its narration. The SELECT that follows completes the line being
  // written instead of leaving it half typed, and one more frame draws it, so the image holds the
  // full text.
  ASSERT_TRUE(run_until([&] { return event->state == EventRunState::blocked; }, 200));
  ASSERT_NE(narration(), nullptr);
  frame("SELECT");
  frame();
  EXPECT_TRUE(narration()->done_writing_current_text());
  EXPECT_GOLDEN(surface, "overworld_narration");
  // The player reads on past the narrator's second line.
  for (int i = 0; i < 20 && !manager().revealed_node_nids().contains("hillpass"); ++i) frame("SELECT");
  EXPECT_TRUE(narration()->finished());

  // Hill Pass, its road, the Capital and its road, each after the last
  // one's fade.
  const std::vector<std::function<bool()>> revealed = {
      [&] { return manager().revealed_node_nids().contains("hillpass"); },
      [&] { return manager().get_road("eastmarch", "hillpass") != nullptr; },
      [&] { return manager().revealed_node_nids().contains("capital"); },
      [&] { return manager().get_road("hillpass", "capital") != nullptr; },
  };
  // Holds the clock reading at which each step was first seen, in the order of the list above.
  // Only the gaps matter, so it makes no difference how long the narration took before the first
  // one.
  std::vector<std::int64_t> at;
  for (const auto& shown : revealed) {
    ASSERT_TRUE(run_until(shown, 200));
    at.push_back(clock->now_ms());
  }
  // Steps are noticed at frame boundaries, so a gap may be off by a frame. With the second node
  // seen at 5000 ms, its road may be seen from 5984 to 6016 ms.
  for (std::size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], 1000, 16) << i;
  ASSERT_TRUE(run_until([&] { return top_is("overworld"); }, 200));
  EXPECT_TRUE(manager().has_node_property("hillpass", "IS_NEXT_LEVEL"));
}

TEST_F(OverworldPlayTest, TheDemosCapitalVisitWalksTheGuardToHillPassAndTakesHimOff) {
  show_overworld("1");
  reveal_everything();
  open_party_menu_on("capital");
  select_row("Visit");
  ASSERT_TRUE(run_until([&] { return manager().entities().find("guard") != nullptr; }, 100));
  // The reference is read again after the visit is over, so the test relies on the entity staying
  // in the registry. Taking him off the map is expected to clear his node and position, not to
  // destroy him.
  OverworldEntityObject& guard = **manager().entities().find("guard");
  EXPECT_EQ(guard.team, "player");
  bool walked = false;
  ASSERT_TRUE(run_until(
      [&] {
        const std::optional<Vec2> at = guard.stored_position();
        // Hill Pass is at x 12 and the Capital at x 22, so the strict bounds leave out standing at
        // either end: 12 does not count, 15 does. Once set, the flag stays set, because by the
        // time the overworld is back on top his position is gone.
        walked = walked || (at && at->x > 12 && at->x < 22);
        return top_is("overworld");
      },
      2000, 50));
  EXPECT_TRUE(walked) << "the guard walked the road from the Capital";
  EXPECT_EQ(guard.on_node, std::nullopt);
  EXPECT_EQ(guard.stored_position(), std::nullopt);
}

TEST_F(OverworldPlayTest, ANewGameWithoutANextLevelFlagsNothingAndFiresNoStart) {
  add_event("started", "overworld_start");
  g.game_vars.set("_phase_music_fade_ms", Value(900));
  show_overworld(std::nullopt);
  // Nothing is expected to happen, so there is no condition to wait for. These frames give a
  // wrongly fired start event the time to run and set its variable.
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_FALSE(g.game_vars.contains("started"));
  for (const OverworldNodeObject& node : manager().nodes())
    EXPECT_FALSE(manager().has_node_property(node.nid(), "IS_NEXT_LEVEL")) << node.nid();
  // The first level's node.
  EXPECT_EQ(party().on_node, std::optional<NID>("eastmarch"));
  // The fade comes from the game variable set before the overworld was shown. The first test,
  // which does not set it, expects 400 for the same song.
  EXPECT_EQ(music->songs.back(), std::make_pair(std::string("Main Theme"), 900));
}

// The counterpart of the test before it: the same event is added, but a next level is given, and
// that is enough to fire it.
TEST_F(OverworldPlayTest, AStartEventOfTheNextLevelRunsWhenTheOverworldShows) {
  add_event("started", "overworld_start");
  show_overworld("1");
  ASSERT_TRUE(run_until([&] { return g.game_vars.contains("started"); }, 100));
}

TEST_F(OverworldPlayTest, ChoosingTheNextLevelsNodeWalksThereRoadByRoadThenStartsTheLevel) {
  show_overworld("1");
  reveal_everything();
  choose("hillpass");
  EXPECT_EQ(g.state().current(), "overworld_movement");
  // Read after the choice has been made, so the first interval starts with the movement screen
  // already current.
  const std::int64_t chosen = clock->now_ms();
  const std::vector<std::int64_t> at = arrivals({{4, 10}, {8, 6}, {12, 6}});
  ASSERT_GE(at.back(), 0) << "never reached the node";
  // Once the camera has panned back to the party: the 250 ms start delay
  // and the start node's 250 ms pause, then the roads of 4, 4 diagonal and
  // 4 tiles at 240 ms a tile, pausing 250 ms between.
  const std::int64_t tolerance = 40;
  // Only a lower bound, because the camera pan comes first and its length is not fixed here: 250 +
  // 250 + 960 - 40 gives at least 1420 ms.
  EXPECT_GE(at[0] - chosen, 250 + 250 + 960 - tolerance);
  // The diagonal from (4, 10) to (8, 6) is the square root of 32, about 5.66 tiles, and at 240 ms
  // a tile that is about 1357 ms. With the pause the gap should be near 1607 ms.
  EXPECT_NEAR(at[1] - at[0], 250 + 1357, tolerance);
  EXPECT_NEAR(at[2] - at[1], 250 + 960, tolerance);
  ASSERT_TRUE(run_until([&] { return g.state().current() == "start_level_asset_loading"; }, 200));
  EXPECT_EQ(g.level_nid(), std::optional<NID>("1"));
  EXPECT_FALSE(g.is_displaying_overworld());
}

TEST_F(OverworldPlayTest, ALevelSelectEventStopsTheWalkOneRoadShortAndOnlyTheEventMovesOn) {
  add_event("selected", "level_select");
  show_overworld("1");
  reveal_everything();
  // Hill Pass is one road away: the party does not move before the event.
  choose("hillpass");
  ASSERT_TRUE(run_until([&] { return g.game_vars.contains("selected"); }, 300));
  // The node is where the party counts as being, while the display position below is where it is
  // drawn. Both are checked, since a party could be drawn walking before its node changes.
  EXPECT_EQ(party().on_node, std::optional<NID>("eastmarch"));
  EXPECT_NE(party().display_position(), std::optional<Vec2>(Vec2(12, 6)));
}

TEST_F(OverworldPlayTest, ANodeTwoRoadsAwayWalksOneRoadBeforeItsArrivalEventAndAllTheWayWithout) {
  {
    SCOPED_TRACE("with an arrival event");
    add_event("arrived", "on_overworld_node_select");
    show_overworld("1");
    reveal_everything();
    choose("capital");
    ASSERT_TRUE(run_until([&] { return g.game_vars.contains("arrived"); }, 600));
    EXPECT_EQ(party().display_position(), std::optional<Vec2>(Vec2(12, 6)));
    ASSERT_TRUE(run_until([&] { return top_is("overworld"); }, 100));
    // The position is checked a second time once the event is over and the overworld is back, to
    // show that the rest of the walk to the Capital is not resumed. The cleared target below goes
    // with that.
    EXPECT_EQ(party().display_position(), std::optional<Vec2>(Vec2(12, 6)));
    EXPECT_FALSE(g.game_vars.get("_target_node_nid").truthy());
  }
  {
    SCOPED_TRACE("without");
    // The event lives in the database, which rebuilding the game does not empty, so it is removed
    // by hand. Clearing and rebuilding the game then drops the "arrived" variable and the party's
    // position from the first half.
    db().events.restore(Value::list());
    g.clear();
    g.build_new();
    show_overworld("1");
    reveal_everything();
    choose("capital");
    ASSERT_TRUE(run_until([&] { return top_is("overworld"); }, 800));
    EXPECT_EQ(party().on_node, std::optional<NID>("capital"));
    EXPECT_EQ(party().display_position(), std::optional<Vec2>(Vec2(22, 8)));
  }
}

TEST_F(OverworldPlayTest, BackWhileWalkingStopsAtTheNextNodeAndThePushedScreenStillRuns) {
  {
    SCOPED_TRACE("a walk of two roads");
    show_overworld("1");
    reveal_everything();
    choose("capital");
    // Lets the walk get under way, so that BACK reaches the movement screen with the party between
    // nodes. The party must then finish the road to Hill Pass and not stop in the middle of it.
    for (int i = 0; i < 60; ++i) frame();
    frame("BACK");
    ASSERT_TRUE(run_until([&] { return top_is("overworld"); }, 800));
    EXPECT_EQ(party().on_node, std::optional<NID>("hillpass"));
    EXPECT_EQ(party().display_position(), std::optional<Vec2>(Vec2(12, 6)));
  }
  {
    SCOPED_TRACE("a walk with its arrival screen");
    // Added before the game is rebuilt, which works because the event is kept in the database and
    // not in the game state.
    add_event("arrived", "on_overworld_node_select");
    g.clear();
    g.build_new();
    show_overworld("1");
    reveal_everything();
    choose("capital");
    for (int i = 0; i < 60; ++i) frame();
    frame("BACK");
    ASSERT_TRUE(run_until([&] { return g.game_vars.contains("arrived"); }, 600));
    EXPECT_EQ(party().display_position(), std::optional<Vec2>(Vec2(12, 6)));
  }
}

TEST_F(OverworldPlayTest, NodesTheRevealedRoadsDoNotReachAndThePartysOwnNodeDoNothing) {
  show_overworld("1");
  // Enabling the node alone reveals no road to it. The Capital can therefore be chosen, but no
  // path leads there from Eastmarch.
  manager().enable_node("capital");
  for (const std::string node : {"capital", "eastmarch"}) {
    SCOPED_TRACE(node);
    const Names before = g.state().state_names();
    choose(node);
    if (node == "eastmarch") {
      // The party's own tile opens the party menu.
      EXPECT_EQ(g.state().current(), "overworld_party_option_menu");
      g.state().back();
      frame();
      continue;
    }
    EXPECT_EQ(g.state().state_names(), before);
    EXPECT_EQ(party().on_node, std::optional<NID>("eastmarch"));
  }
}

TEST_F(OverworldPlayTest, TheGameMenuListsItsRowsAndSavesAnOverworldSaveThatShowsTheOverworldAgain) {
  settings().set(setting::debug, 1);
  g.unlocked_lore.push_back("Guide");
  show_overworld("1");
  // A tile away from the party's at (4, 14), where SELECT would open the party menu instead of the
  // game menu.
  g.overworld_controller->scene()->cursor().set_pos({6, 6});
  frame("SELECT");
  ASSERT_EQ(g.state().current(), "overworld_game_option_menu");
  frame();
  EXPECT_EQ(row_names(), (Names{"Debug", "Unit", "Status", "Guide", "Options", "Save"}));
  EXPECT_EQ(menu().menu()->get_current_index(), 0);
  EXPECT_TRUE(g.overworld_controller->scene()->cursor().is_hidden());
  EXPECT_TRUE(menu().rows()[1].disabled) << "Unit is greyed";
  // "Status" plays the select sound and opens nothing.
  select_row("Status");
  EXPECT_EQ(g.state().current(), "overworld_game_option_menu");
  EXPECT_EQ(music->effects.back(), "Select 1");

  // As after a level that led here: the save screen goes back to the
  // overworld.
  g.game_vars.set("_should_go_to_overworld", Value(true));
  select_row("Save");
  ASSERT_TRUE(run_until([&] { return top_is("title_save"); }, 200));
  frame();
  frame("SELECT");
  // Kept to tell a newly built overworld from the one that was under the menu. The old scene may
  // be gone by the time the wait ends, so the pointer is compared and never followed.
  OverworldScene* before = g.overworld_controller->scene();
  ASSERT_TRUE(run_until([&] { return top_is("overworld") && g.overworld_controller->scene() != before; }, 300));
  EXPECT_TRUE(g.is_displaying_overworld());
  EXPECT_FALSE(g.overworld_controller->scene()->cursor().is_hidden());
  wait_for_saves();
  SaveSlot written(fs::path("saves") / "quorvane_demo-0.pmeta", 0);
  written.read();
  EXPECT_EQ(written.kind, std::optional<std::string>("overworld"));
  // Loaded, the save shows the overworld with the party where it stood and
  // the screens the game had when it saved: the saved stack already ends in
  // the overworld, so none is pushed over it.
  const Names saved_with = g.state().state_names();
  ASSERT_EQ(saved_with.back(), "overworld");
  ASSERT_TRUE(load_and_open(g, written));
  frame();
  EXPECT_EQ(g.state().state_names(), saved_with);
  EXPECT_EQ(party().on_node, std::optional<NID>("eastmarch"));
}

TEST_F(OverworldPlayTest, TheGameMenusDebugRowOpensTheDebugConsoleOnlyWhileDebugIsOn) {
  settings().set(setting::debug, 0);
  show_overworld("1");
  g.overworld_controller->scene()->cursor().set_pos({6, 6});
  frame("SELECT");
  ASSERT_EQ(g.state().current(), "overworld_game_option_menu");
  frame();
  EXPECT_EQ(row_names().front(), "Unit") << "no Debug row without the debug setting";

  frame("BACK");
  ASSERT_TRUE(run_until([&] { return top_is("overworld"); }, 100));
  // The setting is changed while the menu is closed, and the rows are expected to follow it at the
  // next opening. The cursor has not been moved, so SELECT opens the same menu.
  settings().set(setting::debug, 1);
  frame("SELECT");
  ASSERT_EQ(g.state().current(), "overworld_game_option_menu");
  frame();
  select_row("Debug");
  ASSERT_TRUE(run_until([&] { return top_is("debug"); }, 50));
}

TEST_F(OverworldPlayTest, ThePartyMenuListsTheBaseCampAndTheNodesVisibleOptions) {
  show_overworld("1");
  open_party_menu_on("capital");
  EXPECT_EQ(row_names(), (Names{"Base Camp", "Visit"}));
  frame("BACK");
  EXPECT_EQ(g.state().current(), "overworld");

  // Visible but not enabled: listed, greyed, not chosen.
  manager().toggle_menu_option_enabled("capital", "visit", false);
  open_party_menu_on("capital");
  ASSERT_EQ(row_names(), (Names{"Base Camp", "Visit"}));
  EXPECT_TRUE(menu().rows()[1].disabled);
  // Row 0 is Base Camp and row 1 the greyed Visit, so a direct move to 1 must not leave the cursor
  // there.
  menu().menu()->move_to(1);
  EXPECT_NE(menu().menu()->get_current_index(), 1) << "the cursor passes over it";
  frame("BACK");

  // Enabled but hidden: not listed.
  manager().toggle_menu_option_enabled("capital", "visit", true);
  manager().toggle_menu_option_visible("capital", "visit", false);
  open_party_menu_on("capital");
  EXPECT_EQ(row_names(), Names{"Base Camp"});
  frame("BACK");
}

TEST_F(OverworldPlayTest, ThePartyMenusOptionStartsItsEventsAndTheBaseCampOpensAboveTheMenu) {
  // The row's event text names the demo's global event; an event of a
  // level under the same name starts too.
  EventPrefab visit("Visit Capital");
  visit.level_nid = "1";
  // The script's one effect is to set a variable, which tells this event apart from the global one
  // of the same name, recognised by the guard it brings.
  visit.set_source("game_var;visited;1");
  db().events.append(std::move(visit));
  show_overworld("1");
  open_party_menu_on("capital");
  select_row("Visit");
  EXPECT_TRUE(run_until([&] { return g.game_vars.contains("visited"); }, 600));
  // Both waits are expectations and not assertions, so if one of the two events fails to start,
  // the other is still checked.
  EXPECT_TRUE(run_until([&] { return manager().entities().find("guard") != nullptr; }, 600));

  ASSERT_TRUE(run_until([&] { return top_is("overworld"); }, 100));
  open_party_menu_on("capital");
  select_row("Base Camp");
  ASSERT_TRUE(run_until([&] { return g.state().current() == "base_main"; }, 200));
  // The whole stack is searched because the base camp is now on top. Finding the party menu
  // beneath it shows that the camp was pushed over the menu and did not replace it.
  const Names stack = g.state().state_names();
  ASSERT_GE(stack.size(), 2U);
  EXPECT_NE(std::find(stack.begin(), stack.end(), "overworld_party_option_menu"), stack.end());
}

}  // namespace
}  // namespace qv
