/*
 * Steps a manual clock by hand to check that frame time changes only in update_time, and that
 * Clock::tick waits out short frames.
 */
#include "engine/platform/frame_time.h"

#include "harness/platform_fixture.h"

namespace qv {
namespace {

using FrameTime = test::PlatformFixture;

// The frame time starts at 0, so the first delta is the clock's whole reading of 10000.
TEST_F(FrameTime, FrameTimeHoldsWithinAFrameWhileTrueTimeMoves) {
  EXPECT_EQ(engine::get_time(), 0);
  engine::update_time();
  EXPECT_EQ(engine::get_time(), 10000);
  EXPECT_EQ(engine::get_delta(), 10000);
  clock->advance(7);
  EXPECT_EQ(engine::get_time(), 10000);
  EXPECT_EQ(engine::get_true_time(), 10007);
  engine::update_time();
  EXPECT_EQ(engine::get_last_time(), 10000);
  EXPECT_EQ(engine::get_time(), 10007);
  EXPECT_EQ(engine::get_delta(), 7);
}

TEST_F(FrameTime, ClockTickWaitsForAFullFrameOnly) {
  engine::Clock frame_clock;
  clock->advance(5);
  EXPECT_EQ(frame_clock.tick(), 16);  // slept the remaining 11 ms
  EXPECT_EQ(engine::get_true_time(), 10016);
  clock->advance(25);
  EXPECT_EQ(frame_clock.tick(), 25);  // a slow frame does not wait
  EXPECT_EQ(engine::get_true_time(), 10041);
  // The slow frame's extra 9 ms are not carried over: this tick waits a full 16.
  EXPECT_EQ(frame_clock.tick(), 16);
}

}  // namespace
}  // namespace qv
