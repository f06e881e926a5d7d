/*
 * Runs the transition states on a real StateMachine above recording states and checks how long
 * they last, what they leave on the stack and how they darken the screen. A test loads a stack,
 * sets the memory keys a transition reads, pushes it, then moves the context's clock by hand.
 * Ending is observed by running a frame at a chosen time, while opacity and veil are read by
 * changing the time without a frame. The base fade lasts 133 ms, and "transition_speed" multiplies
 * it.
 */
#include "engine/core/transitions.h"

#include <gmock/gmock.h>
#include <cmath>
#include <gtest/gtest.h>

#include "engine/platform/surface_ops.h"
#include "harness/log_capture.h"
#include "state_test_support.h"
#include "utilities/constants.h"

namespace qv::test {
namespace {

using ::testing::ElementsAreArray;

// Only the table rows needed here: four opaque recording states to stack and the six transitions
// under test.
constexpr StateNameRow kRows[] = {
    {"a", "RecordingState", false},
    {"b", "RecordingState", false},
    {"c", "RecordingState", false},
    {"d", "RecordingState", false},
    {"transition_in", "TransitionInState", true},
    {"transition_out", "TransitionOutState", true},
    {"transition_pop", "TransitionPopState", true},
    {"transition_double_pop", "TransitionDoublePopState", true},
    {"transition_to", "TransitionToState", true},
    {"transition_to_with_pop", "TransitionToWithPopState", true},
};

// A stack of recording states with the transitions registered.
struct TransitionStack : RecordingStack {
  // The base constructor registers RecordingState while it builds the machine, so the transition
  // classes are added afterwards through the machine's own registry.
  TransitionStack() : RecordingStack(kRows) { register_transition_states(machine.all_states()); }

  // Queues the transition from the current top's frame, then runs the frame
  // that starts it, both at the current time.
  TransitionInState& push(const std::string& name) {
    // The change is only queued, so the first frame still belongs to the old top and the second
    // one starts the transition. Memory keys such as "transition_speed" must be set before this
    // call. The returned reference points to a state on the stack and should not be used after the
    // frame that ends it.
    machine.change(name);
    frame();
    frame();
    auto* transition = dynamic_cast<TransitionInState*>(machine.current_state());
    EXPECT_NE(transition, nullptr);
    return *transition;
  }

  // The clock is set first because the states read the time from the context while the frame runs.
  void frame_at(std::int64_t time) {
    context.time = time;
    frame();
  }

  Value memory(const char* key) const { return context.memory_.get(Value(key)); }
};

// An expected wait in milliseconds for a given speed. GoogleTest finds PrintTo by
// argument-dependent lookup, so a failure shows the speed's own text.
struct SpeedCase {
  Value speed;
  double wait_time;
  friend void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.speed.repr(); }
};

class TransitionSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(TransitionSpeed, MultipliesTheFadeAndIsConsumed) {
  TransitionStack s;
  s.machine.load_states(std::vector<std::string>{"a"});
  s.context.time = 1000;
  s.context.memory_.set_item("transition_speed", GetParam().speed);
  TransitionInState& t = s.push("transition_out");
  EXPECT_DOUBLE_EQ(t.wait_time(), GetParam().wait_time);
  EXPECT_EQ(t.start_time(), 1000);

  // Still on top one millisecond before the end of the fade (when the fade
  // lasts that long), gone at the first frame at or after it.
  const auto end = 1000 + static_cast<std::int64_t>(std::ceil(GetParam().wait_time));
  // The clock counts whole milliseconds, so a fade of 66.5 is still running at 1066 and ends at
  // 1067, the rounded-up value.
  if (end - 1 > 1000) {
    s.frame_at(end - 1);
    EXPECT_EQ(s.machine.current(), "transition_out");
  }
  s.frame_at(end);
  EXPECT_EQ(s.machine.current(), "a");
  EXPECT_TRUE(s.memory("transition_speed").is_none());
  // The speed is consumed by setting it to none; the key itself stays in memory.
  EXPECT_TRUE(s.context.memory_.contains(Value("transition_speed")));
}

// None, 0 and 0.0 all give the plain 133 ms, so a zero speed does not mean an instant fade. Other
// values multiply it: 4 * 133 = 532 and 0.1 * 133 = 13.3.
INSTANTIATE_TEST_SUITE_P(Speeds, TransitionSpeed,
                         ::testing::Values(SpeedCase{Value(), 133.0}, SpeedCase{Value(0), 133.0},
                                           SpeedCase{Value(0.0), 133.0},
                                           SpeedCase{Value(4), 532.0},
                                           SpeedCase{Value(0.5), 66.5},
                                           SpeedCase{Value(0.1), 13.3}));

// The fade lasts 13.3 ms, so a frame 16 ms after the start is already past its end.
TEST(Transitions, ATenthOfTheSpeedEndsOnTheFirstFrameAfterItsStart) {
  TransitionStack s;
  s.machine.load_states(std::vector<std::string>{"a"});
  s.context.time = 1000;
  s.context.memory_.set_item("transition_speed", 0.1);
  s.push("transition_in");
  s.frame_at(1016);
  EXPECT_EQ(s.machine.current(), "a");
}

TEST(Transitions, ASpeedAppliesToTheNextTransitionOnly) {
  TransitionStack s;
  s.machine.load_states(std::vector<std::string>{"a"});
  s.context.time = 0;
  s.context.memory_.set_item("transition_speed", 4);
  s.context.memory_.set_item("next_state", "b");
  EXPECT_DOUBLE_EQ(s.push("transition_to").wait_time(), 532.0);
  s.frame_at(532);
  EXPECT_EQ(s.machine.state_names(), (std::vector<std::string>{"a", "b"}));
  // "next_state" is left for whoever reads it next.
  EXPECT_EQ(s.memory("next_state"), Value("b"));
  // The first transition used up the speed of 4, so this one falls back to 133 ms.
  EXPECT_DOUBLE_EQ(s.push("transition_in").wait_time(), 133.0);
}

struct EndCase {
  std::string transition;
  std::vector<std::string> stack;
  std::vector<std::string> after;
  friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.transition; }
};

class TransitionEnd : public ::testing::TestWithParam<EndCase> {};

// "next_state" is set for every case, so the transitions that should not push are also shown to
// ignore it. The log is cleared after the push to leave just the ending frame, whose last entry
// must be the new top's draw.
TEST_P(TransitionEnd, LeavesTheStack) {
  const EndCase& c = GetParam();
  TransitionStack s;
  s.machine.load_states(c.stack);
  s.context.time = 0;
  s.context.memory_.set_item("next_state", "d");
  s.frame();
  s.push(c.transition);
  s.recorder.log.clear();
  s.frame_at(133);
  EXPECT_EQ(s.machine.state_names(), c.after) << c.transition;
  // The transition answers "repeat": the new top runs in the same frame.
  ASSERT_FALSE(s.recorder.log.empty());
  EXPECT_EQ(s.recorder.log.back(), c.after.back() + ".draw");
}

// The transition removes itself as well as the states it pops. With a, b, c below it,
// transition_double_pop takes off itself, c and b and leaves a; transition_to_with_pop on a, b
// takes off itself and b, then pushes d.
INSTANTIATE_TEST_SUITE_P(
    Family, TransitionEnd,
    ::testing::Values(EndCase{"transition_in", {"a", "b"}, {"a", "b"}},
                      EndCase{"transition_out", {"a", "b"}, {"a", "b"}},
                      EndCase{"transition_pop", {"a", "b"}, {"a"}},
                      EndCase{"transition_double_pop", {"a", "b", "c"}, {"a"}},
                      EndCase{"transition_to", {"a", "b"}, {"a", "b", "d"}},
                      EndCase{"transition_to_with_pop", {"a", "b"}, {"a", "d"}}),
    [](const auto& info) { return info.param.transition; });

TEST(Transitions, ScreensKnowTheyComeFromADarkTransition) {
  for (const auto& [name, dark] : {std::pair{"transition_in", false}, std::pair{"transition_out", true},
                                   std::pair{"transition_pop", true},
                                   std::pair{"transition_double_pop", true},
                                   std::pair{"transition_to", true},
                                   std::pair{"transition_to_with_pop", false}}) {
    // A new stack for each name keeps the flag from carrying over from the previous transition.
    TransitionStack s;
    s.machine.load_states(std::vector<std::string>{"a", "b", "c"});
    s.push(name);
    EXPECT_EQ(s.machine.from_transition(), dark) << name;
  }
}

TEST(Transitions, NoNextStateLeavesTheStackPoppedAndLogs) {
  TransitionStack s;
  s.machine.load_states(std::vector<std::string>{"a"});
  s.push("transition_to");
  // Capturing starts after the push, so the message that names the missing key must come from the
  // ending frame.
  LogCapture capture;
  s.frame_at(133);
  EXPECT_EQ(s.machine.state_names(), std::vector<std::string>{"a"});
  EXPECT_TRUE(capture.contains("next_state"));
}

TEST(Transitions, TheStateBelowKeepsDrawingDuringTheFade) {
  TransitionStack s;
  s.machine.load_states(std::vector<std::string>{"a", "b"});
  s.context.time = 0;
  s.frame();
  s.push("transition_pop");
  s.recorder.log.clear();
  // Frames run at 16, 32 and so on up to 128, eight in all, and 144 would be past the end. One
  // "b.draw" for each shows that b gets no input or update meanwhile and that a, under the opaque
  // b, is not drawn.
  for (std::int64_t t = 16; t < 133; t += 16) s.frame_at(t);
  EXPECT_THAT(s.recorder.log, ElementsAreArray(std::vector<std::string>(8, "b.draw")));
}

struct OpacityCase {
  std::string transition;
  std::int64_t elapsed;
  int opacity;
  friend void PrintTo(const OpacityCase& c, std::ostream* os) {
    *os << c.transition << " at " << c.elapsed;
  }
};

class TransitionOpacity : public ::testing::TestWithParam<OpacityCase> {};

TEST_P(TransitionOpacity, FadesBetweenClearAndBlack) {
  const OpacityCase& c = GetParam();
  TransitionStack s;
  s.machine.load_states(std::vector<std::string>{"a"});
  s.context.time = 0;
  s.context.memory_.set_item("transition_speed", 2);  // 266 ms
  TransitionInState& t = s.push(c.transition);
  // Only the clock moves. A frame at 266 or later would end the transition and take it off the
  // stack while t still refers to it.
  s.context.time = c.elapsed;
  EXPECT_EQ(t.opacity(), c.opacity) << c.transition << " at " << c.elapsed;
}

// Fading in runs from 255 to 0 and the others from 0 to 255, and times past the end hold the final
// value. Half of 255 is expected as 128, and 66 of 266 ms as 64, although 255 * 66 / 266 is about
// 63.3.
INSTANTIATE_TEST_SUITE_P(
    Fades, TransitionOpacity,
    ::testing::Values(OpacityCase{"transition_in", 0, 255}, OpacityCase{"transition_in", 133, 128},
                      OpacityCase{"transition_in", 266, 0}, OpacityCase{"transition_in", 400, 0},
                      OpacityCase{"transition_out", 0, 0}, OpacityCase{"transition_out", 133, 128},
                      OpacityCase{"transition_out", 266, 255},
                      OpacityCase{"transition_pop", 400, 255},
                      OpacityCase{"transition_to", 66, 64}));

struct VeilCase {
  std::string transition;
  std::int64_t elapsed;
  int grey;  // what a white screen becomes under the veil
  friend void PrintTo(const VeilCase& c, std::ostream* os) {
    *os << c.transition << " at " << c.elapsed;
  }
};

class TransitionVeil : public ::testing::TestWithParam<VeilCase> {};

TEST_P(TransitionVeil, DarkensTheScreenBelowByItsOpacity) {
  const VeilCase& c = GetParam();
  TransitionStack s;
  s.machine.load_states(std::vector<std::string>{"a"});
  s.context.time = 0;
  s.push(c.transition);
  s.context.time = c.elapsed;
  // The frames run by push have already drawn on this surface, so it is made white again before
  // the single draw being measured.
  engine::fill(s.surface, {255, 255, 255, 255});
  s.machine.current_state()->draw(s.surface);
  // Two opposite corners and the centre of the 240 by 160 surface show that the veil reaches the
  // whole screen.
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{239, 159}, std::pair{120, 80}}) {
    const engine::Color pixel = s.surface.get_at(x, y);
    EXPECT_NEAR(pixel.r, c.grey, 1) << c.transition << " at " << c.elapsed;
    EXPECT_EQ(pixel.r, pixel.b);
  }
}

// No speed is set, so 133 ms is the full fade. At 66 ms a fade to black is about half done, which
// leaves white near 128, within the tolerance of 1.
INSTANTIATE_TEST_SUITE_P(
    Fades, TransitionVeil,
    ::testing::Values(VeilCase{"transition_in", 0, 0}, VeilCase{"transition_in", 133, 255},
                      VeilCase{"transition_out", 0, 255}, VeilCase{"transition_out", 133, 0},
                      VeilCase{"transition_pop", 66, 128}));

TEST(Transitions, DrawNothingBeforeTheyStart) {
  TransitionStack s;
  // Built directly instead of pushed, so its start hook has not run and the white surface must
  // stay unchanged.
  TransitionToState unstarted("transition_to", s.context);
  engine::fill(s.surface, {255, 255, 255, 255});
  unstarted.draw(s.surface);
  EXPECT_EQ(s.surface.get_at(120, 80), (engine::Color{255, 255, 255, 255}));
}

}  // namespace
}  // namespace qv::test
