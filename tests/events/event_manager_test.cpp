// The event manager over a hand-made catalog: which stored events a record
// fires (level, condition, only-once), the order their states take them,
// starting one by name, and the running events in the save.

#include "events/event_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/game/game_state.h"
#include "engine/rules/conditions.h"
#include "events/event.h"
#include "events/event_error.h"
#include "harness/demo_game.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

// Conditions answered from a table; any other text raises.
class TableEvaluator final : public ConditionEvaluator {
 public:
  // Counts each condition that reaches the evaluator, even one that then throws. "has_unit" is
  // answered from the arguments rather than the table, which lets a test see whether the record's
  // unit was passed on.
  Value evaluate(std::string_view text, const ConditionArgs& args) override {
    ++calls;
    if (text == "has_unit") return Value(args.unit1 != nullptr);
    if (const auto found = values.find(std::string(text)); found != values.end()) return found->second;
    throw ScriptError("NameError: name is not defined", "");
  }
  std::map<std::string, Value> values{{"yes", Value(true)}, {"no", Value(false)}};
  int calls = 0;
};

class EventManagerTest : public test::DemoFixture {
 protected:
  void SetUp() override {
    DemoFixture::SetUp();
    auto table = std::make_unique<TableEvaluator>();
    evaluator = table.get();
    conditions::install_evaluator(std::move(table));
    // Drops the demo's own events, so the ones a test adds are the only ones that can fire.
    db().events.restore(Value::list());
  }

  // The event is later known by level and name together, as in "0 Ambush"; an empty level makes it
  // global. The source is a comment carrying the name, so a restored event can be matched to the
  // record it came from.
  void add(const std::string& name, const std::string& trigger, const std::string& level = "0", int priority = 20,
           const std::string& condition = "True", bool only_once = false) {
    EventPrefab prefab(name);
    prefab.level_nid = level;
    prefab.trigger = trigger;
    prefab.priority = Value(priority);
    prefab.condition = condition;
    prefab.only_once = only_once;
    prefab.set_source("comment;" + name);
    db().events.append(std::move(prefab));
  }

  // The names of the started events in the order their states take them.
  std::vector<std::string> run_order() {
    // Takes events until none is waiting. Taking one does not end it: it stays in all_events() but
    // is not handed out again, so a second call lists only what was started since.
    std::vector<std::string> names;
    while (auto event = manager.get()) names.push_back(event->prefab().name);
    return names;
  }

  TableEvaluator* evaluator = nullptr;
  EventManager manager{g};
};

TEST_F(EventManagerTest, HigherPriorityRunsFirstAndTheLaterRecordsEventsBeforeTheEarliers) {
  add("A", "turn_change", "0", 10);
  add("B", "turn_change", "0", 20);
  add("C", "turn_change", "0", 20);
  add("Start", "level_start");
  EXPECT_TRUE(manager.trigger(EventTrigger{.nid = "turn_change"}, "0"));
  EXPECT_TRUE(manager.trigger(EventTrigger{.nid = "level_start"}, "0"));
  // The turn_change record queues its three events so that priority 20 goes before 10 and, between
  // equals, the one stored later goes first: C, B, A. The level_start record came afterwards, so
  // Start goes ahead of them all.
  EXPECT_EQ(run_order(), (std::vector<std::string>{"Start", "C", "B", "A"}));
  // Taken events stay running until ended.
  ASSERT_EQ(manager.all_events().size(), 4u);
  manager.end(*manager.all_events().front());
  EXPECT_EQ(manager.all_events().size(), 3u);
}

TEST_F(EventManagerTest, ConditionsChooseTheEventsAndAFailingOneIsLoggedAndSkipped) {
  add("Never", "turn_change", "0", 20, "no");
  add("Broken", "turn_change", "0", 20, "undefined_name");
  test::LogCapture log;
  // A condition that throws counts as not met. It is logged and the caller sees a plain false, so
  // one bad condition doesn't stop the others from being tried.
  EXPECT_FALSE(manager.should_trigger(EventTrigger{.nid = "turn_change"}, "0"));
  EXPECT_FALSE(manager.trigger(EventTrigger{.nid = "turn_change"}, "0"));
  EXPECT_TRUE(manager.all_events().empty());
  EXPECT_TRUE(log.contains("Condition {undefined_name} could not be evaluated"));

  add("Later", "turn_change", "0", 20, "yes");
  add("Default", "turn_change");
  // The earlier checks have already raised the counter, so only the difference is compared. The
  // three calls are for "no", "undefined_name" and "yes".
  const int calls = evaluator->calls;
  EXPECT_EQ(manager.get_triggered_events(EventTrigger{.nid = "turn_change"}, "0").size(), 2u);
  // "True" never reaches the interpreter; the three others do.
  EXPECT_EQ(evaluator->calls - calls, 3);
  EXPECT_TRUE(manager.all_events().empty()) << "asking starts nothing";

  // The record's unit reaches the condition.
  add("Needs unit", "unit_select", "0", 20, "has_unit");
  auto alden = UnitObject::from_prefab(*db().units.get("Alden"));
  g.register_unit(alden);
  EXPECT_FALSE(manager.should_trigger(EventTrigger{.nid = "unit_select"}, "0"));
  EXPECT_TRUE(manager.should_trigger(EventTrigger{.nid = "unit_select", .unit1 = alden}, "0"));
}

TEST_F(EventManagerTest, OnlyOnceEventsRunOnceUntilTheRecordingIsReversed) {
  add("Ambush", "turn_change", "0", 20, "True", true);
  EXPECT_TRUE(manager.trigger(EventTrigger{.nid = "turn_change"}, "0"));
  EXPECT_FALSE(manager.trigger(EventTrigger{.nid = "turn_change"}, "0"));
  EXPECT_FALSE(manager.trigger_specific_event("0 Ambush"));
  // The last argument overrides the only-once rule, which the plain call by name just above still
  // obeys. Two events are therefore running: the first one and this forced one.
  EXPECT_TRUE(manager.trigger_specific_event("0 Ambush", Value::dict(), nullptr, nullptr, std::nullopt, true));
  EXPECT_EQ(manager.all_events().size(), 2u);

  // Stands in for reversing the recorded action by removing the event's name from the game's list.
  // The two copies still running don't hold the event back, so that list alone decides whether it
  // may fire again.
  std::erase(g.already_triggered_events, "0 Ambush");
  EXPECT_TRUE(manager.trigger(EventTrigger{.nid = "turn_change"}, "0"));

  test::LogCapture log;
  EXPECT_FALSE(manager.trigger_specific_event("0 Nothing"));
  EXPECT_TRUE(log.contains("0 Nothing"));
}

TEST_F(EventManagerTest, WithoutALevelOnlyGlobalEventsQualify) {
  add("Here", "turn_change", "0");
  add("There", "turn_change", "1");
  add("Everywhere", "turn_change", "");
  EXPECT_TRUE(manager.trigger(EventTrigger{.nid = "turn_change"}));
  EXPECT_EQ(run_order(), (std::vector<std::string>{"Everywhere"}));
  // A level lets in its own events and the global ones, so "Here" on level 0 stays out. The
  // "Everywhere" started before was already taken, so the one listed now is a new start.
  EXPECT_TRUE(manager.trigger(EventTrigger{.nid = "turn_change"}, "1"));
  EXPECT_EQ(run_order(), (std::vector<std::string>{"Everywhere", "There"}));
}

TEST_F(EventManagerTest, RunningEventsTravelInTheSaveAndScriptsRunAsGlobalEvents) {
  add("Visit", "Visit", "0");
  auto alden = UnitObject::from_prefab(*db().units.get("Alden"));
  g.register_unit(alden);
  EventTrigger visit{.nid = "Visit", .unit1 = alden, .position = Point{3, 4}};
  ASSERT_TRUE(manager.trigger(visit, "0"));
  // This event is built from a script and has no record in the database, which is what makes its
  // restore differ from that of "0 Visit" below.
  manager._add_event_from_script("DropItem0", "give_item;{unit};Elixir", generic_trigger(Value::dict(), alden));
  ASSERT_EQ(manager.all_events().size(), 2u);
  EXPECT_EQ(manager.all_events()[1]->nid(), "Global DropItem0");

  test::LogCapture log;
  // A second manager on the same game shows that what it holds comes from the saved value alone.
  EventManager restored(g);
  restored.restore(manager.save());
  ASSERT_EQ(restored.all_events().size(), 2u);
  const Event& first = *restored.all_events()[0];
  EXPECT_EQ(first.nid(), "0 Visit");
  // The unit argument is compared by its memo key, the form in which the event keeps a unit, and
  // not by pointer.
  EXPECT_EQ(first.local_args().get("unit"), alden->memo_key());
  EXPECT_EQ(first.local_args().get("nid"), Value("Visit"));
  EXPECT_EQ(first.prefab().source(), "comment;Visit");
  // The script's event is no longer stored anywhere: rebuilt with a warning.
  EXPECT_EQ(restored.all_events()[1]->nid(), "Global DropItem0");
  EXPECT_TRUE(log.contains("Global DropItem0"));
  // The saved events wait for their states, last one first.
  EXPECT_EQ(restored.get()->nid(), "Global DropItem0");
}

TEST_F(EventManagerTest, EventsStartedByRunningEventsNestOnlySoDeepAndTheFailureNamesTheChain) {
  add("Ping", "Ping", "0");
  add("Pong", "Pong", "0");
  ASSERT_TRUE(manager.trigger_specific_event("0 Ping"));
  // Each event's command starts the other, one level deeper each time.
  for (std::size_t depth = 1; depth < MAX_EVENT_DEPTH; ++depth) {
    Event& running = *manager.all_events().back();
    // While this scope lives, events started through the manager count as started by the running
    // one and extend its chain. It ends with each turn of the loop, before the next event takes
    // over as the running one.
    const EventManager::Running scope(manager, running);
    // Odd depths start Pong and even ones Ping, so with a limit of 32 the last turn, depth 31,
    // starts a Pong. Together with the first Ping that makes 32 running events.
    ASSERT_TRUE(manager.trigger_specific_event(depth % 2 ? "0 Pong" : "0 Ping"));
    EXPECT_EQ(manager.all_events().back()->chain().size(), depth);
  }
  const std::size_t started = manager.all_events().size();
  {
    Event& deepest = *manager.all_events().back();
    const EventManager::Running scope(manager, deepest);
    try {
      manager.trigger_specific_event("0 Ping");
      FAIL() << "the start past the limit must fail";
    } catch (const EventError& error) {
      // The first frame names the event whose command made the start, not the one that was
      // refused.
      EXPECT_EQ(error.frames().front().event_name, "0 Pong");
      // The chain lists the 32 running events and the refused Ping, 33 names: one Ping, then 16
      // pairs of Pong and Ping.
      EXPECT_EQ(error.message(), "events nested more than 32 deep: 0 Pong would start 0 Ping; the chain: "
                                 "0 Ping > (0 Pong > 0 Ping) repeated 16 times");
    }
  }
  EXPECT_EQ(manager.all_events().size(), started) << "nothing was started";
  // An event the game starts, outside any event's command, starts a new chain.
  ASSERT_TRUE(manager.trigger_specific_event("0 Ping"));
  // No Running scope is open here, so the start has no parent and its chain is empty, although the
  // earlier events are still in the list.
  EXPECT_TRUE(manager.all_events().back()->chain().empty());
}

TEST(EventChainText, RepeatsOfAChainAreShortened) {
  // The repeat is folded at the end of the chain and what comes before it is written out. So A, B,
  // A, B, A reads as A and then two of (B > A), not as two of (A > B) and a last A. A single
  // repeated name needs no brackets.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"Global A"}, "Global A"},
      {{"Global A", "Global B", "Global C"}, "Global A > Global B > Global C"},
      {{"Global S", "Global S", "Global S"}, "Global S repeated 3 times"},
      {{"0 Start", "0 Ping", "0 Pong", "0 Ping", "0 Pong"}, "0 Start > (0 Ping > 0 Pong) repeated 2 times"},
      {{"A", "B", "A", "B", "A"}, "A > (B > A) repeated 2 times"},
  };
  for (const auto& [chain, text] : cases) EXPECT_EQ(describe_event_chain(chain), text);
}

}  // namespace
}  // namespace qv
