// Replays of stored events on the demo's Prologue: the support conversation
// shows its faces and lines, a script that would change the game shows its
// dialog and changes nothing, conditions get the strategy's fixed answer,
// START skips to the end, and the "mock_event" state runs the replays left
// in the game's memory.

#include "events/mock_event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/actions/action_log.h"
#include "engine/core/state_machine.h"
#include "engine/platform/surface_ops.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "events/commands/unit_command_fixture.h"
#include "events/dialog/dialog.h"

namespace qv {
namespace {

class MockEventTest : public test::UnitCommandTest {
 protected:
  static EventPrefab prefab(const std::string& script) {
    EventPrefab made("Replay");
    made.set_source(script);
    return made;
  }
  // Runs the replay to its end, reading every text box as it comes; gives
  // the texts shown, in order.
  std::vector<std::string> replay(MockEvent& event) {
    std::vector<std::string> shown;
    Surface screen = engine::create_surface({240, 160});
    for (int i = 0; i < 2000 && event.state != EventRunState::complete; ++i) {
      frame();
      event.update();
      event.draw(screen);  // the event's boxes type as they are drawn
      if (event.state == EventRunState::dialog && !event.text_boxes.empty()) {
        const std::string& text = event.text_boxes.back()->plain_text();
        if (shown.empty() || shown.back() != text) shown.push_back(text);
        event.take_input("SELECT");
      }
    }
    EXPECT_EQ(event.state, EventRunState::complete);
    return shown;
  }
};

TEST_F(MockEventTest, TheDemosSupportConversationShowsItsFacesAndLines) {
  const EventPrefab* support = db().events.get_from_nid("Global Alden and Brisa C");
  ASSERT_NE(support, nullptr);
  MockEvent event("extra_support", *support);
  for (int i = 0; i < 200 && event.text_boxes.empty(); ++i) {
    frame();
    event.update();
  }
  EXPECT_EQ(event.portraits.size(), 2u);
  ASSERT_FALSE(event.text_boxes.empty());
  EXPECT_EQ(event.text_boxes.back()->speaker(), "Brisa");

  MockEvent whole("extra_support", *support);
  const std::vector<std::string> lines = replay(whole);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "Habit. The middle is where arrows land.");
}

TEST_F(MockEventTest, AReplayedScriptThatWouldChangeTheGameShowsItsDialogAndChangesNothing) {
  const std::shared_ptr<UnitObject> alden = unit("Alden");
  ASSERT_NE(alden, nullptr);
  const std::size_t items = alden->items.size();
  const Point where = *alden->position;
  const std::size_t logged = g.action_log().actions.size();
  const std::size_t units = g.get_all_units(false).size();

  MockEvent event("extra_support", prefab("add_unit;Corvin;3,4\n"
                                           "give_item;Alden;Iron Sword\n"
                                           "game_var;Gold;500\n"
                                           "move_unit;Alden;5,5;immediate\n"
                                           "speak;Alden;Nothing changes.\n"));
  EXPECT_EQ(replay(event), std::vector<std::string>{"Nothing changes."});

  EXPECT_EQ(g.get_all_units(false).size(), units);
  EXPECT_FALSE(unit("Corvin") && unit("Corvin")->position);
  EXPECT_EQ(alden->items.size(), items);
  EXPECT_EQ(*alden->position, where);
  EXPECT_FALSE(g.game_vars.contains("Gold"));
  EXPECT_EQ(g.action_log().actions.size(), logged);
  // The replay's own game is untouched as well: those commands never ran.
  EXPECT_FALSE(event.mock_game().game_vars.contains("Gold"));
  EXPECT_EQ(event.mock_game().get_unit("Alden"), nullptr);
}

TEST_F(MockEventTest, ConditionsGetTheStrategysAnswerAndTheStartingLineIsKept) {
  const std::string script =
      "if;False\n"
      "speak;Alden;first\n"
      "elif;True\n"
      "speak;Alden;second\n"
      "else\n"
      "speak;Alden;third\n"
      "end\n"
      "speak;Alden;after\n";
  struct Case {
    IfStatementStrategy strategy;
    int start;
    std::vector<std::string> shown;
  } cases[] = {
      {IfStatementStrategy::ALWAYS_TRUE, 0, {"first", "after"}},
      {IfStatementStrategy::ALWAYS_FALSE, 0, {"third", "after"}},
      {IfStatementStrategy::ALWAYS_TRUE, 7, {"after"}},
  };
  for (const Case& c : cases) {
    MockEvent event("extra_support", prefab(script), c.start, c.strategy);
    EXPECT_EQ(replay(event), c.shown) << static_cast<int>(c.strategy) << " from " << c.start;
  }
}

TEST_F(MockEventTest, StartSkipsToTheEnd) {
  MockEvent event("extra_support", prefab("speak;Alden;one\nspeak;Alden;two\nspeak;Alden;three\n"));
  for (int i = 0; i < 30 && event.text_boxes.empty(); ++i) {
    frame();
    event.update();
  }
  ASSERT_FALSE(event.text_boxes.empty());
  event.take_input("START");
  frame();
  event.update();
  EXPECT_EQ(event.state, EventRunState::complete);
  EXPECT_TRUE(event.text_boxes.empty());
}

TEST_F(MockEventTest, TheStateRunsTheReplaysLeftInMemoryAndThenPops) {
  register_mock_event_states(g.state_registry(), g);
  g.clear();  // a stack built with the registration
  auto waiting = std::make_shared<MockEventList>();
  const auto replayed = std::make_shared<MockEvent>("extra_support", prefab("speak;Alden;last\n"));
  waiting->push_back(replayed);
  g.memory_objects().set("mock_events", waiting);
  const std::vector<std::string> below = g.state().state_names();
  // The state on top runs first and takes the replay; the other finds the
  // list empty.
  g.load_states({"mock_event", "mock_event"});

  Surface surface = engine::create_surface({240, 160});
  for (int i = 0; i < 400 && g.state().state_names() != below; ++i) {
    frame();
    auto result = g.state().update(i % 10 == 9 ? "SELECT" : "", surface);
    for (int r = 0; result.repeat && r < 50; ++r) result = g.state().update({}, surface);
  }
  EXPECT_TRUE(waiting->empty());
  EXPECT_EQ(replayed->state, EventRunState::complete);
  EXPECT_EQ(g.state().state_names(), below);
  EXPECT_FALSE(g.memory_objects().contains("mock_events"));
}

}  // namespace
}  // namespace qv
