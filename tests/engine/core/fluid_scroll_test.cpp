/*
 * Drives a scroll timer with a scripted clock and key events and compares the directions it fires.
 * A press fires at once, the first repeat waits for the slow delay and later ones for the fast
 * delay. The input manager is shared between tests, so set-up first clears what an earlier one
 * left pressed.
 */
#include "engine/core/fluid_scroll.h"

#include <SDL_keycode.h>

#include "engine/core/input_manager.h"
#include "harness/platform_fixture.h"

namespace qv {
namespace {

using engine::RawEvent;

class FluidScrollTest : public test::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    input().update();
    input().reset_keys_pressed();
    input().process_input({});
    engine::update_time();
  }
  static InputManager& input() { return get_input_manager(); }

  // One frame of `ms` milliseconds with the given events; the fired directions.
  std::vector<std::string> step(std::int64_t ms, std::vector<RawEvent> events = {},
                                bool double_speed = false) {
    // The order matters: the scroll reads the clock and the buttons of this frame, so both must be
    // brought up to date before its own update.
    next_frame(ms);
    input().process_input(events);
    scroll.update();
    return scroll.get_directions(double_speed);
  }

  // Frames of 1 ms for `duration` ms: the times (from the first frame) at
  // which `direction` fired.
  std::vector<std::int64_t> fire_times(std::int64_t duration, bool double_speed = false) {
    // Steps of 1 ms give the exact millisecond of each firing, counted from the time at which this
    // call began.
    std::vector<std::int64_t> times;
    const std::int64_t start = engine::get_time();
    for (std::int64_t t = 1; t <= duration; ++t)
      if (!step(1, {}, double_speed).empty()) times.push_back(engine::get_time() - start);
    return times;
  }

  FluidScroll scroll;
};

TEST_F(FluidScrollTest, HeldDirectionFiresAtOnceThenAfterSlowThenEveryFastDelay) {
  // The slow delay is three times the fast one: 3 * 67 = 201.
  EXPECT_EQ(scroll.fast_speed, 67);
  EXPECT_EQ(scroll.slow_speed, 201);
  EXPECT_EQ(step(16, {RawEvent::key_down(SDLK_RIGHT)}), (std::vector<std::string>{"RIGHT"}));
  // More than 201 ms after the press, then more than 67 ms after each step.
  EXPECT_EQ(fire_times(400), (std::vector<std::int64_t>{202, 270, 338}));
}

TEST_F(FluidScrollTest, ReleaseAndPressAgainStartsOver) {
  step(16, {RawEvent::key_down(SDLK_DOWN)});
  // Long enough to get into fast repeats, so the second press proves that the slow delay applies
  // anew.
  fire_times(300);
  EXPECT_TRUE(step(16, {RawEvent::key_up(SDLK_DOWN)}).empty());
  EXPECT_EQ(scroll.move_counter, 0);
  EXPECT_EQ(step(16, {RawEvent::key_down(SDLK_DOWN)}), (std::vector<std::string>{"DOWN"}));
  EXPECT_EQ(fire_times(250), (std::vector<std::int64_t>{202}));
}

TEST_F(FluidScrollTest, DoubleSpeedHalvesTheDelay) {
  // The comparison is strict and the halves are whole numbers: 101, then 34 ms later 135, then
  // 169. The next would be 203, beyond the 200 ms watched.
  step(16, {RawEvent::key_down(SDLK_LEFT)});
  // Slow delay halved to 100, then the fast one to 33.
  EXPECT_EQ(fire_times(200, true), (std::vector<std::int64_t>{101, 135, 169}));
}

TEST_F(FluidScrollTest, OppositeDirectionsLaterWinsAndDiagonalsFireTogether) {
  EXPECT_EQ(step(16, {RawEvent::key_down(SDLK_LEFT), RawEvent::key_down(SDLK_RIGHT), RawEvent::key_down(SDLK_UP)}),
            (std::vector<std::string>{"RIGHT", "UP"}));
  EXPECT_FALSE(scroll.move_left);
}

TEST_F(FluidScrollTest, WithoutHoldOnlyPressesCount) {
  next_frame(16);
  input().process_input({RawEvent::key_down(SDLK_UP)});
  EXPECT_TRUE(scroll.update(false));
  EXPECT_EQ(scroll.get_directions(), (std::vector<std::string>{"UP"}));
  // 300 ms is past the slow delay and the key is still down, yet nothing fires without hold.
  next_frame(300);
  input().process_input({});
  EXPECT_FALSE(scroll.update(false));
  EXPECT_TRUE(scroll.get_directions().empty());
}

TEST_F(FluidScrollTest, ChangeOfScreenMakesAHeldDirectionWait) {
  step(16, {RawEvent::key_down(SDLK_UP)});
  // The key has passed its slow delay by now. Without the reset the next step would follow at the
  // fast pace instead of after 202 ms.
  step(300);
  scroll.reset_on_change_state();
  EXPECT_EQ(scroll.move_counter, 0);
  EXPECT_EQ(fire_times(250), (std::vector<std::int64_t>{202}));
  // The default speed gives 64 and again three times as much, 192, unlike the values of a new
  // object.
  scroll.update_speed();
  EXPECT_EQ(scroll.fast_speed, 64);
  EXPECT_EQ(scroll.slow_speed, 192);
}

}  // namespace
}  // namespace qv
