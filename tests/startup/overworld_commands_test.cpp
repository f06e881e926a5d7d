// The overworld's event commands on the demo's overworld: reveals that fade
// and hold, entities made, placed, walked and taken off, node menu options
// and leaving for a level.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <optional>
#include <string>
#include <vector>

#include "engine/overworld/overworld_movement_manager.h"
#include "events/event.h"
#include "harness/overworld_play.h"

namespace qv {
namespace {

using test::Names;

// Drives single event commands against the demo's overworld. Most tests hand lines to one
// long-lived event through run() and read the result from the manager at once; those about script
// flow register a whole script as an event and let run_until play the game's frames instead.
class OverworldCommandsTest : public test::OverworldPlay {
 protected:
  // The overworld without a next level (so no start event), the party
  // placed on Eastmarch, and a running event to give commands to.
  void SetUp() override {
    // The overworld has to be showing before commands run, since they act on the one that is
    // shown.
    OverworldPlay::SetUp();
    show_overworld(std::nullopt);
    event = make("");
  }
  // Runs one line on the event.
  void run(const std::string& line) {
    // Forcing the state drops a hold or block left by the previous line, so the lines of a table
    // can follow each other without their waits being played out.
    event->state = EventRunState::processing;
    event->queue_command(line);
    event->update();
  }
  // Milliseconds left of the event's hold, or -1 when it is not waiting. Read straight after
  // run(), with no frame in between, it gives the whole hold.
  std::int64_t waits_for() const {
    return event->state == EventRunState::waiting ? event->wait_time - g.get_time() : -1;
  }
  // Null for an unknown nid. The pointer is borrowed from the manager, so look the entity up again
  // after a command that may delete it.
  OverworldEntityObject* entity(const std::string& nid) {
    const auto* found = manager().entities().find(nid);
    return found ? found->get() : nullptr;
  }
  // Game frames of `ms`, the event updated after each, until `done`.
  bool step_event_until(const std::function<bool()>& done, int n = 1000, std::int64_t ms = 50) {
    // The condition is tested before each frame, so one that already holds costs no time. The
    // defaults allow 1000 frames of 50 ms, or 50 seconds of game time.
    for (int i = 0; i < n && !done(); ++i) {
      frame({}, ms);
      event->update();
    }
    // Asked once more so that a condition met by the very last frame still counts.
    return done();
  }

  std::shared_ptr<Event> event;
};

TEST_F(OverworldCommandsTest, RevealsFadeInAndHoldUnlessImmediateAndARoadNeedsBothEndsRevealed) {
  // Hill Pass has to start hidden, or the first row would not show a road refused for want of a
  // revealed end.
  ASSERT_FALSE(manager().revealed_node_nids().contains("hillpass"));
  struct Case {
    const char* line;
    const char* node;        // revealed after the line, or null
    bool road_revealed;      // Eastmarch - Hill Pass
    std::int64_t hold;       // -1: none
  };
  // The rows build on each other: the same road line does nothing while Hill Pass is hidden, then
  // works and holds 1000 ms once the second row has revealed it.
  const Case cases[] = {
      {"reveal_overworld_road;eastmarch;hillpass", nullptr, false, -1},
      {"reveal_overworld_node;hillpass", "hillpass", false, 1000},
      {"reveal_overworld_road;eastmarch;hillpass", nullptr, true, 1000},
      // Revealed but joined by no road: nothing.
      {"reveal_overworld_node;capital;immediate", "capital", true, -1},
      {"reveal_overworld_road;eastmarch;capital", nullptr, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    run(c.line);
    if (c.node) {
      EXPECT_TRUE(manager().revealed_node_nids().contains(c.node));
    }
    // Without its third argument get_road finds revealed roads only; passing true includes hidden
    // ones.
    EXPECT_EQ(manager().get_road("eastmarch", "hillpass") != nullptr, c.road_revealed);
    EXPECT_EQ(waits_for(), c.hold);
  }
  // Null even with hidden roads included, so the two nodes really have no road between them and
  // the last row had nothing to reveal.
  EXPECT_EQ(manager().get_road("eastmarch", "capital", true), nullptr);

  test::LogCapture log;
  run("reveal_overworld_node;nowhere");
  EXPECT_TRUE(log.contains("reveal_overworld_node: Node with NID nowhere not found"));
  // Skipping reveals without a hold.
  event->skip();
  // Both ends were revealed by the table above, so only the skipping differs from the road that
  // held for 1000 ms.
  run("reveal_overworld_road;hillpass;capital");
  EXPECT_NE(manager().get_road("hillpass", "capital"), nullptr);
  EXPECT_EQ(waits_for(), -1);
}

TEST_F(OverworldCommandsTest, EntitiesAreMadePlacedAndTakenOffWithTheirErrorsLogged) {
  struct Case {
    const char* line;
    const char* logged;  // or null
  };
  // Order matters here too: x must exist before the second row can be a duplicate and before the
  // rows that try to place it. A null message means the row's log is not checked.
  const Case cases[] = {
      {"create_overworld_entity;x;Gorm;nobody", nullptr},
      {"create_overworld_entity;x;Gorm", "create_overworld_entity: Entity with nid x already exists"},
      {"create_overworld_entity;y;Alden", nullptr},
      {"create_overworld_entity;z;Nobody9", "create_overworld_entity: No such unit with nid Nobody9"},
      {"create_overworld_entity;ghost;delete", nullptr},
      {"set_overworld_position;x;capital",
       "set_overworld_position: Node capital exists, but is not yet enabled in overworld brisen."},
      {"set_overworld_position;x;nowhere", "set_overworld_position: Node with NID nowhere not found."},
      {"set_overworld_position;ghost;eastmarch", "set_overworld_position: Party with NID ghost not found."},
      {"disable_overworld_entity;ghost", "disable_overworld_entity: No such entity exists with nid ghost"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A new capture for each row, so a message logged by an earlier one cannot satisfy this check.
    test::LogCapture log;
    run(c.line);
    if (c.logged) {
      EXPECT_TRUE(log.contains(c.logged));
    }
    // Checked after every row: the refused z must never appear, and deleting or placing an unknown
    // ghost must not create it.
    EXPECT_EQ(entity("z"), nullptr);
    EXPECT_EQ(entity("ghost"), nullptr);
  }
  // A unit only the database has, on a team it lacks: a UNIT on "player",
  // shown nowhere until placed; a unit of the game shows itself.
  ASSERT_NE(entity("x"), nullptr);
  EXPECT_EQ(entity("x")->dtype, OverworldEntityTypes::UNIT);
  EXPECT_EQ(entity("x")->team, "player");
  EXPECT_EQ(entity("x")->display_position(), std::nullopt);
  EXPECT_EQ(entity("x")->on_node, std::nullopt);
  ASSERT_NE(entity("y"), nullptr);
  EXPECT_EQ(entity("y")->dtype, OverworldEntityTypes::UNIT_OBJ);

  run("set_overworld_position;x;eastmarch");
  EXPECT_EQ(entity("x")->on_node, std::optional<NID>("eastmarch"));
  run("set_overworld_position;x;3.5,4");
  EXPECT_EQ(entity("x")->display_position(), std::optional<Vec2>(Vec2(3.5, 4)));
  EXPECT_EQ(entity("x")->on_node, std::optional<NID>("eastmarch")) << "a point leaves the node as it was";
  // Disabling clears the point and the node but keeps the entity, which is why x can still be read
  // below; only the delete afterwards removes it. With no_animate this shows without a frame being
  // run.
  run("disable_overworld_entity;x;no_animate");
  EXPECT_EQ(entity("x")->display_position(), std::nullopt);
  EXPECT_EQ(entity("x")->on_node, std::nullopt);
  run("create_overworld_entity;x;delete");
  EXPECT_EQ(entity("x"), nullptr);
}

TEST_F(OverworldCommandsTest, AWalkWaitsForTheEntityUnlessNoBlockAndTheEventEndsOnlyOnceItArrives) {
  for (const std::string flags : {"", ";no_block"}) {
    SCOPED_TRACE("omove" + flags);
    // Each round needs a new game, since the walk leaves the party on Hill Pass and the script
    // leaves went_on set.
    g.clear();
    g.build_new();
    show_overworld(std::nullopt);
    reveal_everything();
    // The second script line marks the moment the script gets past omove. With a blocking walk the
    // party is already on Hill Pass by then; with no_block it is not there yet.
    events()._add_event_from_script("Walk", "omove;Eastern Guard;hillpass" + flags + "\ngame_var;went_on;1",
                                    generic_trigger());
    ASSERT_TRUE(run_until([&] { return g.game_vars.contains("went_on"); }, 1000, 50));
    EXPECT_EQ(party().on_node == std::optional<NID>("hillpass"), flags.empty())
        << "the script goes on at once only with no_block";
    // The overworld comes back on top only when the event is over, so the party must have arrived
    // by now in both rounds.
    ASSERT_TRUE(run_until([&] { return top_is("overworld"); }, 1000, 50));
    EXPECT_EQ(party().on_node, std::optional<NID>("hillpass")) << "the event ended before its walk";
    EXPECT_EQ(party().display_position(), std::optional<Vec2>(Vec2(12, 6)));
  }
}

TEST_F(OverworldCommandsTest, AWalkWithoutASpeedTakes1200MsATile) {
  reveal_everything();
  // The camera settles on the party first: the walk waits for it.
  for (int i = 0; i < 100; ++i) frame();
  run("omove;Eastern Guard;hillpass;no_block;no_follow");
  const std::int64_t started = clock->now_ms();
  // The first road runs 4 tiles north from Eastmarch (4, 14).
  ASSERT_TRUE(step_event_until([&] { return party().display_position() == std::optional<Vec2>(Vec2(4, 10)); },
                               2000, 10));
  // Four tiles at 1200 ms make 4800 ms at the least. The upper bound is 6070 ms: 250 for the start
  // pause, 1000 for the camera and 20 for two 10 ms frames.
  EXPECT_GE(clock->now_ms() - started, 4 * 1200);
  EXPECT_LE(clock->now_ms() - started, 4 * 1200 + 250 + 1000 + 20) << "start pause and the camera's pan";
}

TEST_F(OverworldCommandsTest, WhileSkippingAWalkPutsTheEntityWhereItWouldEnd) {
  reveal_everything();
  // One call covers the whole table, as run() resets only the event's state.
  event->skip();
  struct Case {
    const char* line;
    std::optional<Vec2> shown;
    std::optional<NID> node;
  };
  // The third row sets the party back on Eastmarch at (4, 14) after the loose points, so the last
  // row starts from the node itself.
  const Case cases[] = {
      // A point moves what is shown and leaves the node as it was.
      {"omove;Eastern Guard;PointList=(1, 1)-(3.5, 3)-(24, 6)", Vec2(24, 6), NID("eastmarch")},
      {"omove;Eastern Guard;7,9", Vec2(7, 9), NID("eastmarch")},
      {"set_overworld_position;Eastern Guard;eastmarch", Vec2(4, 14), NID("eastmarch")},
      {"omove;Eastern Guard;hillpass", Vec2(12, 6), NID("hillpass")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Names stack = g.state().state_names();
    run(c.line);
    EXPECT_EQ(party().display_position(), c.shown);
    EXPECT_EQ(party().on_node, c.node);
    EXPECT_EQ(g.state().state_names(), stack) << "no walking screen";
  }
}

TEST_F(OverworldCommandsTest, DisableAfterTakesTheWalkerOffAtTheEndEvenOfAWalkWithNoRoad) {
  // Capital: no revealed road leads there, so the walk ends at once; Hill
  // Pass: a real walk.
  for (const bool roads : {false, true}) {
    SCOPED_TRACE(roads ? "a walk" : "no road");
    if (roads) reveal_everything();
    // The previous round ended with the party off the map, so each round puts it back on its
    // starting node.
    run("set_overworld_position;Eastern Guard;eastmarch;no_animate");
    run(std::string("omove;Eastern Guard;") + (roads ? "hillpass" : "capital") + ";no_block;disable_after");
    ASSERT_TRUE(step_event_until([&] { return !party().on_node && !party().stored_position(); }));
    // The finished walk must also be gone from the movement manager, not just the walker from the
    // map.
    EXPECT_EQ(event->overworld_movement_manager->size(), 0U);
  }
}

TEST_F(OverworldCommandsTest, AWalkThatCannotStartLogsWhy) {
  // Two entities for two failures: x is never placed, while far stands on a bare point and so gets
  // as far as the check of its target.
  run("create_overworld_entity;x;Gorm");
  run("create_overworld_entity;far;Gorm");
  run("set_overworld_position;far;3,3");
  const std::pair<const char*, const char*> cases[] = {
      {"omove;ghost;hillpass", "overworld_move_unit: Could not find an entity with nid ghost"},
      {"omove;x;hillpass", "overworld_move_unit: Attempting to move entity x with no position - is it on the overworld?"},
      {"omove;far;nowhere", "overworld_move_unit: No valid path or target location specified"},
  };
  for (const auto& [line, logged] : cases) {
    SCOPED_TRACE(line);
    test::LogCapture log;
    run(line);
    EXPECT_TRUE(log.contains(logged));
    EXPECT_EQ(g.state().current(), "overworld");
  }
}

TEST_F(OverworldCommandsTest, MenuOptionCommandsSwitchTheRowsTheNextTimeThePartyMenuOpens) {
  open_party_menu_on("capital");
  EXPECT_EQ(row_names(), (Names{"Base Camp", "Visit"}));
  // The menu is closed before each command, because the change shows only when it is opened again.
  frame("BACK");
  run("set_overworld_menu_option_enabled;brisen;capital;visit;false");
  open_party_menu_on("capital");
  ASSERT_EQ(row_names(), (Names{"Base Camp", "Visit"}));
  // A disabled option keeps its row, greyed by a flag; an invisible one, as below, loses the row
  // altogether.
  EXPECT_TRUE(menu().rows()[1].disabled);
  frame("BACK");
  run("set_overworld_menu_option_visible;brisen;capital;visit;false");
  open_party_menu_on("capital");
  EXPECT_EQ(row_names(), Names{"Base Camp"});
  frame("BACK");

  test::LogCapture log;
  run("set_overworld_menu_option_visible;atlantis;capital;visit;true");
  EXPECT_TRUE(log.contains("set_overworld_menu_option_visible: Overworld atlantis is not in the game"));
}

TEST_F(OverworldCommandsTest, EnteringALevelFromTheOverworldWalksToItsNodeAndStartsIt) {
  manager().enable_node("hillpass");
  // The true argument is needed because the road is still hidden when it is looked up. Enabling
  // through the manager avoids the reveal commands' holds.
  manager().enable_road(manager().get_road("eastmarch", "hillpass", true)->nid);
  events()._add_event_from_script("Enter", "enter_level_from_overworld;1", generic_trigger());
  ASSERT_TRUE(run_until([&] { return g.state().current() == "start_level_asset_loading"; }, 1000, 50));
  EXPECT_EQ(g.level_nid(), std::optional<NID>("1"));
  EXPECT_FALSE(g.level_vars.get("_enter_level").truthy());
}

TEST_F(OverworldCommandsTest, CommandsForTheShownOverworldDoNothingWhileNoneShows) {
  g.clear();
  g.build_new();
  g.start_level("0");
  // A level runs but the overworld controller is gone, so each command has to notice that nothing
  // is shown.
  g.overworld_controller.reset();
  auto level_event = make("");
  const std::pair<const char*, const char*> cases[] = {
      {"reveal_overworld_node;hillpass", "reveal_overworld_node"},
      {"omove;Eastern Guard;hillpass", "overworld_move_unit"},
      {"create_overworld_entity;x;Gorm", "create_overworld_entity"},
      {"enter_level_from_overworld;1", "enter_level_from_overworld"},
  };
  // The second string is the name the command logs under, which can differ from the one typed:
  // omove reports itself as overworld_move_unit.
  for (const auto& [line, nid] : cases) {
    SCOPED_TRACE(line);
    test::LogCapture log;
    level_event->state = EventRunState::processing;
    level_event->queue_command(line);
    level_event->update();
    EXPECT_TRUE(log.contains(std::string(nid) + ": no overworld is shown"));
  }
  // The refused enter_level_from_overworld must leave no request to change level behind.
  EXPECT_FALSE(g.level_vars.get("_enter_level").truthy());
}

}  // namespace
}  // namespace qv
