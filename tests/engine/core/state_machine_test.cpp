/*
 * Checks the StateMachine: the order in which it runs the hooks of its states, which states it
 * draws, and when queued changes reach the stack. Most tests use a RecordingStack, whose states
 * log each hook and can run a script inside one. change, back and clear only queue; the queue is
 * applied at the end of an update or by process_temp_state(). Further tests cover saving and
 * restoring, and how long a removed state stays alive, since a hook may remove the very state it
 * is running in.
 */
#include "engine/core/state_machine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "harness/log_capture.h"
#include "state_test_support.h"

namespace qv::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Log = std::vector<std::string>;

// Queues the given changes when run.
std::function<void(StateMachine&)> queue(std::vector<std::string> changes) {
  // Captures the list by copy, because the returned function runs long after the parameter is
  // gone. "pop" and "clear" stand for back() and clear(), the same words the machine's own queue
  // uses; other words are pushed as state names.
  return [changes](StateMachine& m) {
    for (const std::string& c : changes) {
      if (c == "pop")
        m.back();
      else if (c == "clear")
        m.clear();
      else
        m.change(c);
    }
  };
}

// Keeps the draw entries in their order. The "hidden" ending stays on, so a test can tell a
// covered draw from a visible one.
std::vector<std::string> draws_only(const Log& log) {
  std::vector<std::string> draws;
  for (const std::string& entry : log)
    if (entry.ends_with(".draw") || entry.ends_with(".draw hidden")) draws.push_back(entry);
  return draws;
}

TEST(StateMachine, EmptyStackDrawsNothingAndDoesNotRepeat) {
  RecordingStack s;
  // With no state to take the event or draw, the surface passed in must come back as the result.
  StateMachine::UpdateResult result = s.machine.update("SELECT", s.surface);
  EXPECT_FALSE(result.repeat);
  EXPECT_TRUE(result.surface.same_as(s.surface));
  EXPECT_EQ(s.machine.current(), std::nullopt);
  EXPECT_EQ(s.machine.current_state(), nullptr);
  s.machine.back();  // a pop on an empty stack does nothing
  s.machine.process_temp_state();
  EXPECT_TRUE(s.machine.state().empty());
}

// Each case: the stack loaded, scripts, the frames to run, and the hook log
// and stack expected after them.
struct HookOrderCase {
  const char* title;
  std::vector<std::string> stack;
  // State name, hook name, and what that hook does: a function to run and, optionally, a true to
  // answer "repeat". A script serves one call: in the case where update repeats, the second
  // a.update is answered without it and the frame ends.
  std::vector<std::tuple<std::string, std::string, HookScript>> scripts;
  // Frames, not updates: a hook that answers repeat makes one frame hold several updates.
  int frames;
  Log log;
  std::vector<std::string> names_after;
  // GoogleTest finds this by argument lookup and prints the title instead of the raw bytes of the
  // case.
  friend void PrintTo(const HookOrderCase& c, std::ostream* os) { *os << c.title; }
};

class HookOrder : public ::testing::TestWithParam<HookOrderCase> {};

TEST_P(HookOrder, RunsHooksInOrder) {
  const HookOrderCase& c = GetParam();
  RecordingStack s;
  // Loading runs no hooks, so the scripts set afterwards still catch the first start and begin.
  s.machine.load_states(c.stack);
  for (const auto& [state, hook, script] : c.scripts) s.recorder.on(state, hook, script);
  for (int i = 0; i < c.frames; ++i) s.frame();
  EXPECT_THAT(s.recorder.log, ElementsAreArray(c.log)) << c.title;
  EXPECT_EQ(s.machine.state_names(), c.names_after) << c.title;
}

// A state starts when it first runs as the top, not when it is pushed. In the second case a queues
// b and c in frame 1, which gives a, b, c; c runs and pops itself in frame 2, and b starts in
// frame 3. The tests are named by index because the titles hold spaces and punctuation, which
// GoogleTest does not allow in names; a case put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, HookOrder,
    ::testing::Values(
        HookOrderCase{"first frame of a state: start, begin, input, update, draw",
                      {"a"}, {}, 2,
                      {"a.start", "a.begin", "a.take_input", "a.update", "a.draw",
                       "a.take_input", "a.update", "a.draw"},
                      {"a"}},
        HookOrderCase{"two pushes in one frame: the last pushed runs first",
                      {"a"},
                      {{"a", "update", {queue({"b", "c"})}}, {"c", "update", {queue({"pop"})}}},
                      3,
                      {"a.start", "a.begin", "a.take_input", "a.update", "a.draw", "a.end",
                       "c.start", "c.begin", "c.take_input", "c.update", "c.draw", "c.end",
                       "c.finish",
                       "b.start", "b.begin", "b.take_input", "b.update", "b.draw"},
                      {"a", "b"}},
        HookOrderCase{"pop and push in one frame replace the top",
                      {"a", "b"},
                      {{"b", "update", {queue({"pop", "c"})}}},
                      2,
                      {"b.start", "b.begin", "b.take_input", "b.update", "b.draw", "b.end",
                       "b.finish", "c.start", "c.begin", "c.take_input", "c.update", "c.draw"},
                      {"a", "c"}},
        HookOrderCase{"clear then title_start: end of the top, finish from the top down",
                      {"a", "b", "c"},
                      {{"c", "update", {queue({"clear", "title_start"})}}},
                      2,
                      {"c.start", "c.begin", "c.take_input", "c.update", "c.draw", "c.end",
                       "c.finish", "b.finish", "a.finish", "title_start.start",
                       "title_start.begin", "title_start.take_input", "title_start.update",
                       "title_start.draw"},
                      {"title_start"}},
        HookOrderCase{"a state popped before it was ever the top finishes without end",
                      {"a"},
                      {{"a", "update", {queue({"b", "pop"})}}},
                      2,
                      {"a.start", "a.begin", "a.take_input", "a.update", "a.draw", "a.end",
                       "b.finish", "a.begin", "a.take_input", "a.update", "a.draw"},
                      {"a"}},
        HookOrderCase{"a state that pops itself in begin ends in the same update",
                      {"a", "b"},
                      {{"b", "begin", {queue({"pop"})}}},
                      1,
                      {"b.start", "b.begin", "b.take_input", "b.update", "b.draw", "b.end",
                       "b.finish"},
                      {"a"}},
        HookOrderCase{"start answering repeat: begin follows in the same frame",
                      {"a"},
                      {{"a", "start", {nullptr, true}}},
                      1,
                      {"a.start", "a.begin", "a.take_input", "a.update", "a.draw"},
                      {"a"}},
        HookOrderCase{"update answering repeat is not drawn; the repeat draws",
                      {"a"},
                      {{"a", "update", {nullptr, true}}},
                      1,
                      {"a.start", "a.begin", "a.take_input", "a.update", "a.take_input",
                       "a.update", "a.draw"},
                      {"a"}},
        HookOrderCase{"a repeat with a queued push still ends the top first",
                      {"a"},
                      {{"a", "update", {queue({"b"}), true}}},
                      1,
                      {"a.start", "a.begin", "a.take_input", "a.update", "a.end", "b.start",
                       "b.begin", "b.take_input", "b.update", "b.draw"},
                      {"a", "b"}},
        HookOrderCase{"begin answering repeat skips input and update of that update",
                      {"a"},
                      {{"a", "begin", {nullptr, true}}},
                      1,
                      {"a.start", "a.begin", "a.take_input", "a.update", "a.draw"},
                      {"a"}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(StateMachine, PriorStateAfterChanges) {
  RecordingStack s;
  s.machine.load_states(std::vector<std::string>{"a", "b"});
  // Loading a stack is not a change, so there is no prior state yet.
  EXPECT_EQ(s.machine.get_prior_state(), nullptr);

  s.machine.change("c");
  s.machine.process_temp_state();
  ASSERT_NE(s.machine.get_prior_state(), nullptr);
  EXPECT_EQ(s.machine.get_prior_state()->name(), "b");  // the state the push covered

  s.machine.back();
  s.machine.process_temp_state();
  EXPECT_EQ(s.machine.get_prior_state()->name(), "c");  // the state the pop removed

  // Pop and push: the push applies last and covers "a".
  s.machine.back();
  // The stack is a, b here. One pass removes b and then pushes d over a, so the prior state ends
  // as a, not b.
  s.machine.change("d");
  s.machine.process_temp_state();
  EXPECT_EQ(s.machine.state_names(), (std::vector<std::string>{"a", "d"}));
  EXPECT_EQ(s.machine.get_prior_state()->name(), "a");

  s.machine.clear();
  s.machine.process_temp_state();
  EXPECT_EQ(s.machine.get_prior_state()->name(), "d");  // the top before the clear
  EXPECT_TRUE(s.machine.state().empty());
}

TEST(StateMachine, EventReachesTakeInputAndRepeatsGetNone) {
  RecordingStack s;
  s.machine.load_states(std::vector<std::string>{"a"});
  s.recorder.on("a", "update", {nullptr, true});
  // Calls update directly instead of frame(), so the test sees the repeat answer and makes the
  // second update itself.
  StateMachine::UpdateResult first = s.machine.update("SELECT", s.surface);
  auto* a = dynamic_cast<RecordingState*>(s.machine.current_state());
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(first.repeat);
  EXPECT_EQ(a->last_event, "SELECT");
  StateMachine::UpdateResult second = s.machine.update({}, s.surface);
  EXPECT_FALSE(second.repeat);
  // The repeat was given an empty event, so the same key press is not handled twice.
  EXPECT_EQ(a->last_event, "");
  // Answers "a" although nothing lies beneath it, unlike get_prev_state(), which gives null for a
  // stack of one.
  EXPECT_EQ(s.machine.prev_state(), "a");
  EXPECT_TRUE(a->started);
  EXPECT_TRUE(a->processed);
}

struct DrawRangeCase {
  // Listed from the bottom up. In these cases the names that begin with "t" are transparent and
  // the others are opaque.
  std::vector<std::string> stack;
  std::vector<std::string> draws;
  // States whose draws cover the whole screen this frame.
  std::set<std::string> covering = {};
  friend void PrintTo(const DrawRangeCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.stack) << " covering " << ::testing::PrintToString(c.covering);
  }
};

class DrawRange : public ::testing::TestWithParam<DrawRangeCase> {};

// Draws from the lowest state the transparent ones let through; the states
// beneath the highest one that covers the screen draw hidden.
TEST_P(DrawRange, DrawsFromTheLowestStateTheTransparentOnesLetThrough) {
  RecordingStack s;
  // Set before the frame, because the machine asks about covering while it draws.
  s.recorder.covering = GetParam().covering;
  s.machine.load_states(GetParam().stack);
  s.frame();
  EXPECT_THAT(draws_only(s.recorder.log), ElementsAreArray(GetParam().draws));
  EXPECT_FALSE(s.machine.drawing_hidden()) << "only while the hidden states draw";
}

// Two steps decide each case. The range starts at the highest opaque state, or at the bottom if
// there is none: a, b, tc starts at b, and a is not drawn at all. Within the range, states beneath
// the highest cover draw hidden: with tb and tc both covering, tc counts, so even tb is hidden.
INSTANTIATE_TEST_SUITE_P(
    Stacks, DrawRange,
    ::testing::Values(DrawRangeCase{{"a", "tb", "tc"}, {"a.draw", "tb.draw", "tc.draw"}},
                      DrawRangeCase{{"a", "b", "tc"}, {"b.draw", "tc.draw"}},
                      DrawRangeCase{{"ta", "tb", "tc"}, {"ta.draw", "tb.draw", "tc.draw"}},
                      DrawRangeCase{{"a", "tb", "c"}, {"c.draw"}},
                      DrawRangeCase{{"ta"}, {"ta.draw"}},
                      DrawRangeCase{{"a", "tb", "tc"}, {"a.draw hidden", "tb.draw hidden", "tc.draw"}, {"tc"}},
                      DrawRangeCase{{"a", "tb", "tc"}, {"a.draw hidden", "tb.draw", "tc.draw"}, {"tb"}},
                      DrawRangeCase{{"a", "tb", "tc"}, {"a.draw hidden", "tb.draw hidden", "tc.draw"}, {"tb", "tc"}},
                      // A cover hides nothing beneath the lowest state drawn.
                      DrawRangeCase{{"a", "tb", "tc"}, {"a.draw", "tb.draw", "tc.draw"}, {"a"}},
                      DrawRangeCase{{"a", "b", "tc"}, {"b.draw", "tc.draw"}, {"a", "b"}}));

// A state that draws a mark and hands the next state a surface of its own.
class SwappingState : public State {
 public:
  SwappingState(std::string name, StateContext& context, Surface own)
      : State(std::move(name), context), own_(std::move(own)) {
    // Both states have to draw in one update; an opaque upper one would keep the lower one out.
    transparent = true;
  }
  Surface draw(Surface surface) override {
    // Copies of a Surface refer to the same picture, so the test can ask with same_as which one
    // arrived here.
    received = surface;
    return own_;
  }
  Surface received;

 private:
  Surface own_;
};

TEST(StateMachine, EachDrawGetsTheSurfaceThePreviousOneReturned) {
  static constexpr StateNameRow rows[] = {{"x", "Swap", true}, {"y", "Swap", true}};
  TestContext context;
  // Three separate surfaces of equal size, so that identity alone tells them apart.
  Surface frame(240, 160, false), x_own(240, 160, false), y_own(240, 160, false);
  StateRegistry registry(rows);
  registry.register_class("Swap", [&](std::string name, StateContext& ctx) -> std::unique_ptr<State> {
    // One class serves both names, and the name picks the surface. The captures are references to
    // locals of this test, which outlive the machine because they are declared before it.
    return std::make_unique<SwappingState>(name, ctx, name == "x" ? x_own : y_own);
  });
  StateMachine machine(context, std::move(registry));
  context.machine = &machine;
  machine.load_states(std::vector<std::string>{"x", "y"});
  StateMachine::UpdateResult result = machine.update({}, frame);
  // Index 0 is the bottom of the stack, so x draws before y.
  auto& x = dynamic_cast<SwappingState&>(*machine.state()[0]);
  auto& y = dynamic_cast<SwappingState&>(*machine.state()[1]);
  // The chain runs from frame to x, from x_own to y, and y_own comes out as the result. If the
  // machine passed frame to each state, the second check would fail.
  EXPECT_TRUE(x.received.same_as(frame));
  EXPECT_TRUE(y.received.same_as(x_own));
  EXPECT_TRUE(result.surface.same_as(y_own));
}

TEST(StateMachine, RefreshKeepsOnlyTheTopAndRunsNoHook) {
  RecordingStack s;
  s.machine.load_states(std::vector<std::string>{"a", "b", "c"});
  // Removes a and b without end or finish; the empty log below shows it.
  s.machine.refresh();
  EXPECT_EQ(s.machine.state_names(), std::vector<std::string>{"c"});
  EXPECT_TRUE(s.recorder.log.empty());
  EXPECT_EQ(s.recorder.destroyed, 2);  // outside an update they go at once
}

TEST(StateMachine, StatesRemovedDuringAnUpdateLiveUntilItReturns) {
  RecordingStack s;
  s.machine.load_states(std::vector<std::string>{"a", "b", "c"});
  // Starts at -1 so that a hook that did not run cannot pass for the expected 0.
  int destroyed_inside_start = -1;
  int destroyed_inside_update = -1;
  // "c" cuts the stack below it in `start`, then pops itself at once in
  // `update`, and is still running when its pop applies.
  s.recorder.on("c", "start", {[&](StateMachine& m) {
                                 // Takes a and b off the stack while c is in its start hook. The
                                 // machine still has to hold them until the update returns.
                                 m.refresh();
                                 destroyed_inside_start = s.recorder.destroyed;
                               }});
  s.recorder.on("c", "update", {[&](StateMachine& m) {
                                  m.back();
                                  // Applies the pop on the spot, while c's update is still on the
                                  // call stack. If the machine let go of c here, the rest of the
                                  // hook would run in a destroyed object.
                                  m.process_temp_state();
                                  destroyed_inside_update = s.recorder.destroyed;
                                }});
  s.frame();
  EXPECT_EQ(destroyed_inside_start, 0);
  EXPECT_EQ(destroyed_inside_update, 0);
  // No draw follows either, as the log below shows: after its own pop c is no longer on the stack.
  EXPECT_TRUE(s.machine.state().empty());
  // "c" stays alive as the prior state; "a" and "b" are gone.
  EXPECT_EQ(s.recorder.destroyed, 2);
  EXPECT_EQ(s.machine.get_prior_state()->name(), "c");
  // Its hooks ran once each: no second `end` after its own pop.
  EXPECT_THAT(s.recorder.log, ElementsAre("c.start", "c.begin", "c.take_input", "c.update",
                                          "c.end", "c.finish"));
}

TEST(StateMachine, SaveGivesNamesAndQueueAndRestoreAppliesQueueAfterFirstUpdate) {
  RecordingStack s;
  s.machine.load_states(std::vector<std::string>{"a", "b"});
  s.frame();
  // Queued but not applied, so the saved form holds both names and a waiting "pop".
  s.machine.back();
  const Value saved = s.machine.save();
  // A pair: the state names from the bottom up, then the queued changes in order.
  EXPECT_EQ(saved, Value::tuple({Value::list({"a", "b"}), Value::list({"pop"})}));

  RecordingStack restored;
  restored.machine.load_states(std::vector<std::string>{"c"});  // replaced without hooks
  ASSERT_TRUE(restored.machine.restore(saved));
  EXPECT_EQ(restored.machine.state_names(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(restored.machine.temp_state(), std::vector<std::string>{"pop"});
  // Restored states are built anew, so they have neither started nor been processed, and the top
  // will go through start and begin again.
  for (const auto& state : restored.machine.state()) {
    EXPECT_FALSE(state->started);
    EXPECT_FALSE(state->processed);
  }
  // The restored pop waits for the end of this update. b therefore gets its full first frame, draw
  // included, before it ends and leaves a.
  restored.frame();
  EXPECT_THAT(restored.recorder.log,
              ElementsAre("b.start", "b.begin", "b.take_input", "b.update", "b.draw", "b.end",
                          "b.finish"));
  EXPECT_EQ(restored.machine.state_names(), std::vector<std::string>{"a"});
}

TEST(StateMachine, AStackRestoredByAHookKeepsItsQueueForItsFirstUpdate) {
  RecordingStack s;
  s.machine.load_states(std::vector<std::string>{"c"});
  // Written by hand in the form that save() returns: b on top, with a pop waiting.
  const Value saved = Value::tuple({Value::list({"a", "b"}), Value::list({"pop"})});
  // A load screen restores in its input, then leaves itself.
  s.recorder.on("c", "take_input", {[&](StateMachine& m) { m.restore(saved); }});
  // The update that is already running must not apply the restored queue when it ends. If it did,
  // the pop would remove b before its first frame and leave a alone.
  s.frame();
  EXPECT_EQ(s.machine.state_names(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(s.machine.temp_state(), std::vector<std::string>{"pop"});
  EXPECT_THAT(s.recorder.log, ::testing::Not(::testing::Contains("c.end")));
  // Drops the hooks of the first frame, so that the list below can be exact for the second.
  s.recorder.log.clear();
  s.frame();
  EXPECT_THAT(s.recorder.log, ElementsAre("b.start", "b.begin", "b.take_input", "b.update",
                                          "b.draw", "b.end", "b.finish"));
  EXPECT_EQ(s.machine.state_names(), std::vector<std::string>{"a"});
}

TEST(StateMachine, AStackTakenByAHookLivesOnAndGoesBackBeneathOrGoes) {
  for (const bool put_back : {true, false}) {
    SCOPED_TRACE(put_back ? "put back beneath" : "dropped");
    RecordingStack s;
    // c is the screen whose hook takes the stack, so the states taken include the one that is
    // running.
    s.machine.load_states(std::vector<std::string>{"a", "c"});
    const Value saved = Value::tuple({Value::list({"b", "d"}), Value::list()});
    int destroyed_in_hook = -1;
    // A restart screen takes the stack, restores a saved one over nothing,
    // then puts what it took beneath it, or lets it go.
    s.recorder.on("c", "take_input", {[&](StateMachine& m) {
                                        // Moves ownership out to the caller and leaves the machine
                                        // empty. The shared pointers keep the screens as they are,
                                        // started flags included.
                                        std::vector<std::shared_ptr<State>> taken = m.take_stack();
                                        EXPECT_TRUE(m.state().empty());
                                        m.restore(saved);
                                        // The restored b and d are already on the stack, so a and
                                        // c go below them and the order becomes a, c, b, d.
                                        if (put_back) m.put_beneath(std::move(taken));
                                        // In the dropped case this lets go of the hook's hold on a
                                        // and c while c is still running. The count of 0 shows
                                        // that something else keeps them until the update returns.
                                        taken.clear();
                                        destroyed_in_hook = s.recorder.destroyed;
                                      }});
    s.frame();
    EXPECT_EQ(destroyed_in_hook, 0) << "the running screen outlives the hook";
    if (put_back) {
      EXPECT_EQ(s.machine.state_names(), (std::vector<std::string>{"a", "c", "b", "d"}));
      // A restored state would have started set to false, so true here proves that c is the screen
      // that was taken.
      EXPECT_TRUE(s.machine.state()[1]->started) << "the same screens, not new ones";
      EXPECT_EQ(s.recorder.destroyed, 0);
    } else {
      EXPECT_EQ(s.machine.state_names(), (std::vector<std::string>{"b", "d"}));
      // a and c go once the update is over.
      EXPECT_EQ(s.recorder.destroyed, 2);
    }
    EXPECT_THAT(s.recorder.log, ::testing::Not(::testing::Contains("c.end")));
  }
}

TEST(StateMachine, RestoreRefusesADamagedSavedForm) {
  RecordingStack s;
  s.machine.load_states(std::vector<std::string>{"a"});
  LogCapture capture;
  // Three kinds of damage: no tuple at all, a tuple without its second part, and a name where the
  // list of names belongs. Each is refused before the stack is touched and logs one error.
  for (const Value& bad : {Value(3), Value::tuple({Value::list({"a"})}),
                           Value::tuple({Value("a"), Value::list()})}) {
    EXPECT_FALSE(s.machine.restore(bad)) << bad.repr();
    EXPECT_EQ(s.machine.state_names(), std::vector<std::string>{"a"});
  }
  EXPECT_EQ(capture.count(LogLevel::Error), 3u);

  // Entries that are not names, or names not in the table, are skipped.
  EXPECT_TRUE(s.machine.restore(Value::tuple({Value::list({"a", 7, "nope", "b"}), Value::list()})));
  EXPECT_EQ(s.machine.state_names(), (std::vector<std::string>{"a", "b"}));
}

TEST(StateMachine, UnknownNameIsLoggedAndIgnored) {
  RecordingStack s;
  s.machine.load_states(std::vector<std::string>{"a"});
  LogCapture capture;
  s.machine.change("no_such_state");
  // The name is checked when change() is called, so a bad one does not get as far as the queue.
  EXPECT_TRUE(s.machine.temp_state().empty());
  EXPECT_TRUE(capture.contains("no_such_state"));
  EXPECT_EQ(capture.count(LogLevel::Warning), 1u);
  s.frame();
  EXPECT_EQ(s.machine.state_names(), std::vector<std::string>{"a"});
  // The top did not end: nothing was queued.
  EXPECT_THAT(s.recorder.log, ::testing::Not(::testing::Contains("a.end")));
}

TEST(StateMachine, QueriesOfTheStack) {
  RecordingStack s;
  s.machine.load_states(std::vector<std::string>{"a"});
  // Asks for the state beneath the top, and a stack of one has none.
  EXPECT_EQ(s.machine.get_prev_state(), nullptr);
  // A second load adds to the stack instead of replacing it, and its second list goes into the
  // queue without being applied.
  s.machine.load_states(std::vector<std::string>{"b"}, std::vector<std::string>{"c"});
  EXPECT_EQ(s.machine.state_names(), (std::vector<std::string>{"a", "b"}));  // not emptied
  EXPECT_EQ(s.machine.temp_state(), std::vector<std::string>{"c"});
  EXPECT_EQ(s.machine.current(), "b");
  EXPECT_EQ(s.machine.get_prev_state()->name(), "a");
  // A state equals itself but not another one on the same stack.
  EXPECT_TRUE(*s.machine.state()[0] == *s.machine.state()[0]);
  EXPECT_FALSE(*s.machine.state()[0] == *s.machine.state()[1]);
  EXPECT_FALSE(s.machine.from_transition());
}

TEST(StateMachine, ProcessTempStateLogsTheQueueAndTheStack) {
  RecordingStack s;
  s.machine.load_states(std::vector<std::string>{"a"});
  LogCapture capture;
  // With an empty queue the call returns without logging.
  s.machine.process_temp_state();
  EXPECT_TRUE(capture.lines().empty());
  // Applied in the order queued: b is pushed, the pop removes it again, and c lands on a.
  s.machine.change("b");
  s.machine.back();
  s.machine.change("c");
  s.machine.process_temp_state();
  // One line for the queue as it was before the pass and one for the stack after it.
  ASSERT_EQ(capture.lines().size(), 2u);
  EXPECT_EQ(capture.lines()[0].message, "Temp State: ['b', 'pop', 'c']");
  EXPECT_EQ(capture.lines()[1].message, "State: ['a', 'c']");
  EXPECT_EQ(capture.lines()[1].level, LogLevel::Debug);
  EXPECT_TRUE(s.machine.temp_state().empty());
}

TEST(StateMachine, ChangesQueuedByAFinishApplyInTheSamePass) {
  RecordingStack s;
  s.machine.load_states(std::vector<std::string>{"a", "b"});
  // The finish hook of b runs while the pop is being applied, so c joins the queue in the middle
  // of the pass. The pass has to go on until the queue is empty; otherwise c would wait for the
  // next call and the stack would hold a alone.
  s.recorder.on("b", "finish", {queue({"c"})});
  s.machine.back();
  s.machine.process_temp_state();
  EXPECT_EQ(s.machine.state_names(), (std::vector<std::string>{"a", "c"}));
  EXPECT_TRUE(s.machine.temp_state().empty());
}

}  // namespace
}  // namespace qv::test
