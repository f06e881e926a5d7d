/*
 * Checks the counters that turn time or update calls into animation frame numbers. Clock-driven
 * counters are a list of values read by time in steps of 16 ms, so the tests either hand in a
 * lambda over a local time or move the fixture's clock. The attack lunge and the small counters
 * keep state instead: the lunge steps when it is read, the others when update is called, so the
 * number and order of calls decide what they show. The shared Counters object outlives a single
 * test, which is why its tests reset it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/sprites/animation_counters.h"
#include "engine/graphics/sprites/generic_anim_counter.h"
#include "engine/graphics/sprites/small_counters.h"
#include "harness/platform_fixture.h"

namespace qv {
namespace {

class CounterTest : public test::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    clock->set(0);
    engine::update_time();
  }
  // Setting the clock is not enough: update_time has to follow, so that counters reading
  // engine::get_time see the new time.
  void at(std::int64_t ms) {
    clock->set(ms);
    engine::update_time();
  }
};

// The values a counter shows at 0, 16, 32 ... for `frames` frames.
std::vector<int> values_by_frame(GenericAnimCounter counter, int frames) {
  std::int64_t now = 0;
  // Only the values of the passed counter are used. The lambda refers to the local time, which is
  // safe to do because the rebuilt counter is a by-value parameter and ends with this call.
  counter = GenericAnimCounter(counter.values(), true, 16, [&now] { return now; });
  std::vector<int> shown;
  for (int i = 0; i < frames; ++i, now += 16) shown.push_back(counter.get());
  return shown;
}

TEST(GenericAnimCounterTest, BackAndForthRunsUpAndDownOnce) {
  // Frame i is held for its listed count, and the way down leaves out both ends: 1 + 2 + 3 + 4
  // values up, then 3 + 2 down, 15 in all. With two frames nothing lies between the ends, so {2,
  // 1} just gives 0, 0, 1.
  EXPECT_EQ(GenericAnimCounter::from_frames_back_and_forth({1, 2, 3, 4}).values(),
            (std::vector<int>{0, 1, 1, 2, 2, 2, 3, 3, 3, 3, 2, 2, 2, 1, 1}));
  EXPECT_EQ(GenericAnimCounter::from_frames_back_and_forth({2, 1}).values(), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(values_by_frame(GenericAnimCounter::from_frames({1, 2}), 7), (std::vector<int>{0, 1, 1, 0, 1, 1, 0}));
}

TEST(GenericAnimCounterTest, HoldingCounterCountsFromItsResetThenFollowsTheGrid) {
  std::int64_t now = 1000;
  GenericAnimCounter counter = GenericAnimCounter::from_frames({2, 3}, false, 16, [&now] { return now; });
  counter.reset();
  std::vector<int> shown;
  // Thirteen reads, at 1000, 1016 ... 1192. The values are {0, 0, 1, 1, 1}; wrapping every five
  // reads from the reset would show 0 again on the sixth, but the expected list stays at 1.
  for (; now <= 1200; now += 16) shown.push_back(counter.get());
  EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
}

TEST(GenericAnimCounterTest, WithoutAClockItNeverMoves) {
  GenericAnimCounter counter({4, 5, 6});
  EXPECT_EQ(counter.get(), 4);
  EXPECT_EQ(counter.get(), 4);
  EXPECT_EQ(GenericAnimCounter({}).get(), 0);
}

TEST_F(CounterTest, SharedCountersHaveTheirCyclesAndFollowTheClockAlone) {
  Counters& counters = animation_counters();
  counters.reset();
  const std::vector<std::pair<std::string, GenericAnimCounter*>> table = {
      {"passive", &counters.passive_sprite_counter}, {"active", &counters.active_sprite_counter},
      {"move", &counters.move_sprite_counter},       {"fast_move", &counters.fast_move_sprite_counter},
      {"arrow", &counters.arrow_counter},            {"x2", &counters.x2_counter},
      {"flag", &counters.flag_counter},              {"fps6_360", &counters.fps6_360counter},
      {"fps2_360", &counters.fps2_360counter}};
  const std::vector<std::size_t> cycles = {72, 48, 38, 18, 24, 54, 60, 2160, 720};
  for (std::size_t i = 0; i < table.size(); ++i)
    EXPECT_EQ(table[i].second->values().size(), cycles[i]) << table[i].first;
  // After frame 2 the cycle comes back through frame 1 before its 72 values end.
  EXPECT_EQ(counters.passive_sprite_counter.values()[40], 2);
  EXPECT_EQ(counters.passive_sprite_counter.values()[70], 1);

  // A counter made later, at another time, and read at odd moments agrees
  // with the shared one, also once the clock is set back (as a new clock
  // starting over does).
  at(5000);
  GenericAnimCounter late = GenericAnimCounter::from_frames({13, 6, 13, 6}, true, 16, &engine::get_time);
  // At 9999, 9999 / 16 = 624 and 624 % 38 = 16, past the thirteen 0s and within the six 1s, so
  // both show 1. The step from 9999 to 1000 is the clock going back.
  for (std::int64_t t : {5003, 5100, 5333, 6000, 9999, 1000, 1040}) {
    at(t);
    EXPECT_EQ(late.get(), counters.move_sprite_counter.get()) << t;
    EXPECT_EQ(late.get(), late.values()[static_cast<std::size_t>(t / 16 % 38)]) << t;
  }
}

TEST_F(CounterTest, AttackLungeMovesOnEveryRead) {
  Counters& counters = animation_counters();
  counters.reset();
  EXPECT_FALSE(counters.attack_movement_counter().started);
  // The accessor itself takes the step, so even a check of value or started moves a running lunge.
  counters.attack_movement_counter().reset();
  at(16);
  counters.attack_movement_counter();
  EXPECT_EQ(counters.attack_movement_counter().value(), 2) << "two reads in one frame, two steps";
  for (int i = 0; i < 18; ++i) counters.attack_movement_counter();
  EXPECT_EQ(counters.attack_movement_counter().value(), 0) << "back at the start after 21 steps";
  EXPECT_FALSE(counters.attack_movement_counter().started);
  counters.attack_movement_counter().reset();
  counters.reset();
  EXPECT_FALSE(counters.attack_movement_counter().started) << "a reset gives a new, stopped lunge";
}

TEST(SmallCounterTest, ArrowPulsesFasterThenSettles) {
  arrow_counter arrow;
  arrow.pulse();
  std::vector<int> frames;
  for (int i = 0; i < 4; ++i) {
    arrow.update();
    frames.push_back(arrow.get());
  }
  // get drops the fraction of value: 0.75 is still frame 0, 1.25 is frame 1.
  EXPECT_EQ(frames, (std::vector<int>{0, 0, 0, 1})) << "0.25, 0.5, 0.75, then 1.25";
  for (int i = 0; i < 11; ++i) arrow.update();
  EXPECT_DOUBLE_EQ(arrow.value(), 4.0) << "6.75 wrapped to 0, then the last four steps of 1";

  arrow_counter plain;
  for (int i = 0; i < 8; ++i) plain.update();
  EXPECT_EQ(plain.get(), 1) << "a frame every 8 updates";
}

TEST(SmallCounterTest, ThreeStateCycleWithItsDwellTimes) {
  generic3counter blink(440, 50);
  std::vector<int> states;
  // Each pair of times is the last millisecond of a state and the first of the next. A state ends
  // once more than its dwell has passed: 440 - 0 is not enough, 441 is; then 491 - 441 = 50 is
  // not, 492 is.
  for (std::int64_t t : {440, 441, 491, 492, 932, 933, 983, 984}) {
    blink.update(t);
    states.push_back(blink.count);
  }
  EXPECT_EQ(states, (std::vector<int>{0, 1, 1, 2, 2, 1, 1, 0}));
  blink.reset();
  EXPECT_EQ(blink.count, 0);
  // State 1 is passed in both directions, so count alone does not tell where the cycle goes next;
  // reset restores lastcount too.
  EXPECT_EQ(blink.lastcount, 1);
}

}  // namespace
}  // namespace qv
