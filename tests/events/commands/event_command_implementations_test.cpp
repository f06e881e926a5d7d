// The basic command implementations on a running event: portraits that
// come, wait, walk, hop and go; speak boxes read into the backlog; speak
// styles stored for later lines; inline commands that pause a box; and
// give_item to a unit or a convoy.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/state_machine.h"
#include "engine/game/controllers/dialog_backlog.h"
#include "engine/game/controllers/speak_style_table.h"
#include "engine/objects/item_object.h"
#include "engine/objects/party_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "events/dialog/dialog.h"
#include "events/dialog/event_portrait.h"
#include "events/dialog/speak_style_library.h"
#include "events/dialog_log.h"
#include "events/event_fixture.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

// Runs basic commands inside real events and checks what they leave on the event and in the game.
// A test builds an event from script text or queues lines on it, and calls update to carry them
// out. Commands that take time show up in the event's state and wait time, while spoken lines
// leave text boxes that must be read through frames and key presses. Results that outlast an
// event, such as styles, backlog entries and items, are read from the game state shared by the
// events of a test.
class CommandImplementationsTest : public test::EventFixture {
 protected:
  void SetUp() override {
    EventFixture::SetUp();
    g.build_new();
    g.start_level("0");
    // The event layer's own style library and backlog, as start-up makes them.
    g.speak_styles = std::make_unique<SpeakStyleLibrary>();
    g.dialog_log = std::make_unique<DialogLog>(g.services(), &g);
  }
  // wait_time is a point on the game's clock, so the current time is taken off to get the length
  // of the wait.
  std::int64_t waits_for(Event& event) { return event.wait_time - g.get_time(); }
};

TEST_F(CommandImplementationsTest, PortraitsComeWaitWalkHopAndGo) {
  auto event = make("");
  struct Case {
    const char* line;
    std::size_t shown;
    std::int64_t wait;  // -1: no wait
  };
  // The rows build on one another: they share one event, and the number shown counts the portraits
  // left by all rows so far. With two hops of 133 by default, bop_portrait waits (2 * 2 + 1) * 133
  // = 665.
  const Case cases[] = {
      {"add_portrait;Alden;Left", 1, 233 + 33},
      {"add_portrait;Brisa;Right;SpeedMult=2.0;no_block", 2, -1},
      {"move_portrait;Alden;MidLeft", 2, -2},  // its travel time + 66
      {"bop_portrait;Brisa", 2, (2 * 2 + 1) * 133},
      {"expression;Alden;Smile", 2, -1},
      {"mirror_portrait;Alden", 2, 233 + 33},
      {"remove_portrait;Brisa;immediate", 1, -1},
      {"remove_portrait;Alden", 1, 233 + 33},
  };
  for (const Case& c : cases) {
    // The previous row may have left the event waiting; without this reset the queued line would
    // not be processed yet.
    event->state = EventRunState::processing;
    event->queue_command(c.line);
    event->update();
    EXPECT_EQ(event->portraits.size(), c.shown) << c.line;
    if (c.wait == -1) {
      EXPECT_NE(event->state, EventRunState::waiting) << c.line;
    } else if (c.wait == -2) {
      // The length of the walk is asked of the portrait, because it is not a fixed number like the
      // other waits.
      EXPECT_EQ(waits_for(*event), event->portraits.at("Alden")->travel_time() + 66) << c.line;
    } else {
      EXPECT_EQ(waits_for(*event), c.wait) << c.line;
    }
  }
  // Newer faces draw above older ones; the one asked to hang back below all.
  auto both = make("add_portrait;Alden;Left;immediate\nadd_portrait;Brisa;Right;immediate;low_priority");
  both->update();
  // Brisa was added last and would be in front but for low_priority.
  EXPECT_LT(both->portraits.at("Brisa")->priority(), both->portraits.at("Alden")->priority());
  EXPECT_TRUE(both->portraits.at("Alden")->mirror()) << "a face on the left looks right";
}

TEST_F(CommandImplementationsTest, ASpokenLineWaitsForTheReaderAndGoesToTheBacklog) {
  auto event = make("add_portrait;Alden;Left;immediate\nspeak;Alden;Hold|the ford.\nlevel_var;after;1");
  event->update();
  ASSERT_EQ(event->state, EventRunState::dialog);
  ASSERT_EQ(event->text_boxes.size(), 1u);
  EXPECT_EQ(event->text_boxes.back()->speaker(), "Alden");
  EXPECT_EQ(event->portraits.at("Alden")->priority(), 2) << "the speaker comes to the front";
  // Presses SELECT on each frame until the command after the line has run, with 300 frames as the
  // limit.
  for (int i = 0; i < 300 && ran.empty(); ++i) {
    frame();
    event->take_input("SELECT");
    event->update();
    Surface screen = engine::create_surface({240, 160});
    event->draw(screen);
  }
  EXPECT_EQ(ran, std::vector<std::string>{"after"});
  // The backlog holds one pair of speaker and text, in which the script's "|" has become {br}.
  EXPECT_EQ(g.dialog_log->save(), Value::list({Value::tuple({Value("Alden"), Value("Hold{br}the ford.")})}));

  // Without blocking the script goes straight on.
  ran.clear();
  auto quick = make("speak;Alden;Quick.;no_block\nlevel_var;after;1");
  quick->update();
  EXPECT_EQ(ran, std::vector<std::string>{"after"});
}

TEST_F(CommandImplementationsTest, SpeakStylesAreKeptForLaterLinesAndInlineCommandsPauseTheBox) {
  // The second line uses the style's name in the speaker's place, so the box must take its speaker
  // from the style.
  auto event = make("speak_style;Chronicle;Speaker=Narrator;Width=200;no_talk\n"
                    "speak;Chronicle;Long ago{c:level_var;inline;1} the road was new.");
  event->update();
  const Value stored = g.speak_styles->saved_style("Chronicle");
  EXPECT_EQ(stored.get("speaker"), Value("Narrator"));
  EXPECT_EQ(stored.get("width"), Value(200));
  ASSERT_EQ(event->text_boxes.size(), 1u);
  EXPECT_EQ(event->text_boxes.back()->speaker(), "Narrator");
  // One update stops at the inline command. It now waits at the front of the queue, with an
  // unpause behind it that lets the box go on.
  ASSERT_EQ(event->command_queue.size(), 2u);
  EXPECT_EQ(event->command_queue[0].nid(), "level_var");
  // The unpause names the speaker of the box, Narrator, and not the style Chronicle.
  EXPECT_EQ(event->command_queue[1].to_plain_text(), "unpause;Narrator");

  test::LogCapture log;
  event->queue_command("unpause;Nobody");
  event->state = EventRunState::processing;
  // Drops the two commands left from the box, so that the unpause for Nobody, queued behind them,
  // is the next to run.
  event->command_queue.erase(event->command_queue.begin(), event->command_queue.begin() + 2);
  event->update();
  EXPECT_TRUE(log.contains("Did not find any text box with speaker: Nobody"));
}

TEST_F(CommandImplementationsTest, GiveItemReachesAUnitOrAConvoyWithItsBanner) {
  auto alden = g.get_unit("Alden");
  ASSERT_TRUE(alden);
  auto count = [](const auto& items, std::string_view nid) {
    return std::ranges::count_if(items, [&](const auto& item) { return item->nid == nid; });
  };
  // Counted beforehand because the unit or the convoy may already hold some; the test checks for
  // one more.
  const auto in_hand = count(alden->items, "Vulnerary");
  const auto in_convoy = count(g.get_party().convoy, "Vulnerary");
  make("give_item;Alden;Vulnerary")->update();
  EXPECT_EQ(count(alden->items, "Vulnerary"), in_hand + 1);
  // The banner has two parts: a request for the "alert" state and a record that tells it what to
  // show.
  EXPECT_EQ(g.state().temp_state().back(), "alert");
  ASSERT_TRUE(g.alerts.items().back().is_record());
  EXPECT_EQ(g.alerts.items().back().as_record().type, "AcquiredItem");

  make("give_item;convoy;Vulnerary;no_banner;droppable")->update();
  EXPECT_EQ(count(g.get_party().convoy, "Vulnerary"), in_convoy + 1);
  // The new item stands last in the convoy, and the flag must have reached that very item.
  EXPECT_TRUE(g.get_party().convoy.back()->droppable);

  test::LogCapture log;
  // Both failing lines are in one script, so finding both messages also shows that the first
  // failure does not end the event.
  make("give_item;Nobody;Vulnerary\ngive_item;Alden;Nothing")->update();
  EXPECT_TRUE(log.contains("give_item: Couldn't find unit with nid Nobody"));
  EXPECT_TRUE(log.contains("give_item: Couldn't find item with nid Nothing"));
}

}  // namespace
}  // namespace qv
