// The demo's Prologue events as start-up wires them, conditions and all
// through the interpreter: the opening played headless to its end with
// SELECT (the talk it opens and the lore it unlocks), the village visit
// that gives a Vulnerary and money once, the talk between Alden and Brisa
// from either side (the support points it brings, and Talk gone after
// it), and an item drop run as a script.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/actions/action_log.h"
#include "engine/actions/movement_actions.h"
#include "engine/game/controllers/dialog_backlog.h"
#include "engine/core/state_machine.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/objects/item_object.h"
#include "engine/objects/party_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "engine/platform/time_source.h"
#include "engine/rules/support_controller.h"
#include "engine/rules/support_pair.h"
#include "events/event.h"
#include "events/event_manager.h"
#include "events/event_fixture.h"
#include "harness/log_capture.h"
#include "harness/wired_prologue.h"

namespace qv {
namespace {

// The event fixture's clock, sprites and fonts; start-up's wiring over
// its catalog and conditions.
class PrologueEventsTest : public test::WiredPrologue {
 protected:
  void SetUp() override {
    WiredPrologue::SetUp();
    g.load_states({"free"});
    frame();
  }

  void frame(const std::string& button = {}) {
    EventFixture::frame(16);
    StateMachine::UpdateResult result = g.state().update(button, surface);
    for (int i = 0; result.repeat && i < 50; ++i) result = g.state().update({}, surface);
  }
  // Frames until the stack's top is neither "event" nor the camera pan an
  // event waits on; SELECT every `press_every` frames. Answers the frames
  // it took.
  int play_out(int press_every = 0, int limit = 3000) {
    int frames = 0;
    const auto running = [&] { return g.state().current() == "event" || g.state().current() == "move_camera"; };
    while (running() && frames < limit) {
      ++frames;
      frame(press_every && frames % press_every == 0 ? "SELECT" : "");
    }
    return frames;
  }
  std::shared_ptr<UnitObject> unit(const std::string& nid) { return g.get_unit(nid); }
  std::vector<std::string> backlog_speakers() {
    std::vector<std::string> speakers;
    const Value saved = g.dialog_log->save();
    for (const Value& entry : saved.items()) speakers.push_back(entry.items()[0].str());
    return speakers;
  }
  int items_named(const UnitObject& holder, const std::string& nid) {
    return static_cast<int>(std::ranges::count_if(holder.items, [&](const auto& item) { return item->nid == nid; }));
  }

  Surface surface = engine::create_surface({240, 160});
};

TEST_F(PrologueEventsTest, TheOpeningPlaysHeadlessToItsEnd) {
  test::LogCapture log;
  ASSERT_TRUE(events().trigger(EventTrigger{.nid = "level_start"}));
  frame();
  ASSERT_EQ(g.state().current(), "event");
  const Event& opening = *events().all_events().front();
  EXPECT_EQ(opening.nid(), "0 Opening");
  // The chapter's title comes first; SELECT ends it.
  for (int i = 0; i < 20 && g.state().current() != "chapter_title"; ++i) frame();
  ASSERT_EQ(g.state().current(), "chapter_title");
  frame("SELECT");
  for (int i = 0; i < 100 && g.state().current() != "event"; ++i) frame();
  // Both faces fade in before the first line.
  for (int i = 0; i < 200 && opening.state != EventRunState::dialog; ++i) frame();
  EXPECT_EQ(opening.portraits.size(), 2u);

  play_out(20);
  EXPECT_EQ(g.state().current(), "free") << "the event state popped";
  EXPECT_TRUE(events().all_events().empty());
  // Every line read, the branch Vesk's presence chose, both loop passes and
  // the narrator's in its own style.
  EXPECT_EQ(backlog_speakers(),
            (std::vector<std::string>{"Alden", "Brisa", "Alden", "Brisa", "Brisa", "Brisa", "Narrator"}));
  const std::string saved = g.dialog_log->save().repr();
  EXPECT_NE(saved.find("raiders are already on the ridge"), std::string::npos);
  EXPECT_NE(saved.find("Corvin takes the east flank"), std::string::npos);
  EXPECT_NE(saved.find("Dara takes the east flank"), std::string::npos);
  EXPECT_NE(saved.find("Scouts lost since dawn: 0."), std::string::npos) << saved;
  // Alden may now talk to Brisa, the library knows of Brisen, and the
  // option menu offers the player's guide.
  EXPECT_EQ(g.talk_options, (std::vector<std::pair<NID, NID>>{{"Alden", "Brisa"}}));
  EXPECT_EQ(g.unlocked_lore, (std::vector<NID>{"Brisen", "Guide"}));
  EXPECT_FALSE(log.contains("not implemented yet"));
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(PrologueEventsTest, TheVillageGivesAVulneraryOnce) {
  auto alden = unit("Alden");
  ASSERT_TRUE(alden);
  auto village = g.get_region("Village");
  ASSERT_TRUE(village);
  const int before = items_named(*alden, "Vulnerary");
  const int funds = g.party().money;
  const EventTrigger visit{.nid = "Visit", .unit1 = alden, .position = village->position, .region = village};
  ASSERT_TRUE(events().trigger(visit));
  frame();
  play_out(10);
  // The banner shows above the event; once it is gone the event ends.
  // (Until the banner screen is built, its stand-in leaves on BACK.)
  for (int i = 0; i < 400 && g.state().current() != "free"; ++i)
    frame(i % 10 == 0 ? (g.state().current() == "alert" ? "BACK" : "SELECT") : "");
  EXPECT_EQ(items_named(*alden, "Vulnerary"), before + 1);
  EXPECT_EQ(g.party().money, funds + 300);
  EXPECT_FALSE(events().trigger(visit)) << "only once";
}

TEST_F(PrologueEventsTest, AldenAndBrisaTalkFromEitherSide) {
  auto alden = unit("Alden");
  auto brisa = unit("Brisa");
  ASSERT_TRUE(alden && brisa);
  for (const auto& [first, second] : {std::pair{alden, brisa}, std::pair{brisa, alden}}) {
    std::erase(g.already_triggered_events, "0 Alden and Brisa");
    EXPECT_TRUE(events().should_trigger(EventTrigger{.nid = "on_talk", .unit1 = first, .unit2 = second}))
        << first->nid;
  }
  EXPECT_FALSE(events().should_trigger(EventTrigger{.nid = "on_talk", .unit1 = alden, .unit2 = unit("Corvin")}));
  g.talk_options.emplace_back("Alden", "Brisa");  // as the opening leaves it
  ASSERT_TRUE(events().trigger(EventTrigger{.nid = "on_talk", .unit1 = brisa, .unit2 = alden}));
  frame();
  play_out(20);
  EXPECT_EQ(backlog_speakers(), (std::vector<std::string>{"Brisa", "Alden"}));
  EXPECT_TRUE(g.talk_options.empty()) << "the conversation is had: Talk leaves the menu";
  const SupportPair* pair = g.supports->get_pair("Alden | Brisa");
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->points, 20);
  EXPECT_EQ(pair->locked_ranks, std::vector<std::string>{"C"}) << "their first conversation waits";
}

TEST_F(PrologueEventsTest, ADroppedItemReachesItsReceiverThroughAScript) {
  auto alden = unit("Alden");
  const int before = items_named(*alden, "Elixir");
  events()._add_event_from_script("DropItem0", "give_item;{unit};Elixir;no_banner", generic_trigger(Value::dict(), alden));
  frame();
  play_out();
  EXPECT_EQ(items_named(*alden, "Elixir"), before + 1);
}

// Vesk's boss talk, a code-flavoured script: Alden striking first speaks
// first, and the talk runs once; anyone else of the player's gets the
// other talk.
TEST_F(PrologueEventsTest, VeskAndAldenTalkOnceWhenTheyMeetInCombat) {
  test::LogCapture log;
  const EventTrigger alden_strikes{.nid = "combat_start", .unit1 = unit("Alden"), .unit2 = unit("Vesk")};
  ASSERT_TRUE(events().trigger(alden_strikes));
  frame();
  ASSERT_EQ(g.state().current(), "event");
  EXPECT_EQ(events().all_events().front()->nid(), "0 Vesk and Alden");
  play_out(10);
  EXPECT_EQ(g.state().current(), "free");
  EXPECT_EQ(backlog_speakers(), (std::vector<std::string>{"Alden", "Vesk", "Vesk"}));
  EXPECT_NE(g.dialog_log->save().repr().find("Your raids end on this road."), std::string::npos);
  EXPECT_FALSE(events().trigger(alden_strikes)) << "only once";
  EXPECT_FALSE(events().trigger(EventTrigger{.nid = "combat_start", .unit1 = unit("Vesk"), .unit2 = unit("Alden")}));

  ASSERT_TRUE(events().trigger(EventTrigger{.nid = "combat_start", .unit1 = unit("Vesk"), .unit2 = unit("Brisa")}));
  frame();
  play_out(10);
  EXPECT_EQ(backlog_speakers(), (std::vector<std::string>{"Alden", "Vesk", "Vesk", "Vesk", "Brisa"}));
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

// On the third turn Vesk calls the raiders from beyond the north edge:
// each enters on the top row and walks down to its group's tile while the
// event waits.
TEST_F(PrologueEventsTest, OnTheThirdTurnVeskCallsTheReinforcements) {
  test::LogCapture log;
  g.turncount = 2;
  EXPECT_FALSE(events().should_trigger(EventTrigger{.nid = "turn_change"}));
  g.turncount = 3;
  ASSERT_TRUE(events().trigger(EventTrigger{.nid = "turn_change"}));
  frame();
  std::vector<std::string> tops;
  for (int frames = 0; frames < 3000 && (g.state().current() == "event" || g.state().current() == "movement");
       ++frames) {
    if (tops.empty() || tops.back() != g.state().current()) tops.push_back(g.state().current().value_or(""));
    frame(frames % 10 == 9 ? "SELECT" : "");
  }
  EXPECT_EQ(g.state().current(), "free");
  EXPECT_NE(std::ranges::find(tops, "movement"), tops.end()) << "the event waits for the walk";
  EXPECT_EQ(backlog_speakers(), std::vector<std::string>{"Vesk"});
  std::vector<std::string> entered;
  for (const auto& action : g.action_log().actions)
    if (const auto* arrival = dynamic_cast<const ArriveOnMap*>(action.get()); arrival && arrival->pos.y == 0)
      entered.push_back(arrival->unit->nid);
  EXPECT_EQ(entered, (std::vector<std::string>{"104", "105"}));
  EXPECT_EQ(unit("104")->position, (Point{19, 6}));
  EXPECT_EQ(unit("105")->position, (Point{19, 7}));
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace qv
