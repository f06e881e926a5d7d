// Plain event scripts under the script budget, through the real
// interpreter: a long loop over a range runs to its end within the budget,
// and a longer one stops at the budget with an error naming the event and
// its line.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/core/script_watchdog.h"
#include "events/event.h"
#include "events/event_error.h"
#include "harness/wired_prologue.h"

namespace qv {
namespace {

class RunawayEventsTest : public test::WiredPrologue {
 protected:
  // Updates the event until it completes (or a bounded number of frames).
  void run(Event& event) {
    for (int frame = 0; frame < 100 && event.state != EventRunState::complete; ++frame) event.update();
  }
};

TEST_F(RunawayEventsTest, AForLoopOverALongRangeRunsWithinTheBudget) {
  EventPrefab prefab("Count");
  prefab.set_source("for;x;range(200000)\ninc_level_var;n\nendf");
  Event event(prefab, generic_trigger(), g);
  const auto start = std::chrono::steady_clock::now();
  run(event);
  EXPECT_EQ(event.state, EventRunState::complete);
  EXPECT_EQ(g.level_vars.get("n"), Value(200000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, script_watchdog().budget());
}

TEST_F(RunawayEventsTest, ALoopPastTheBudgetStopsAtItsLineNamingTheEvent) {
  script_watchdog().set_budget(std::chrono::milliseconds(200));
  EventPrefab prefab("Forever");
  prefab.set_source("level_var;n;0\nfor;x;range(1000000)\nfor;y;range(1000000)\ninc_level_var;n\nendf\nendf");
  Event event(prefab, generic_trigger(), g);
  const auto start = std::chrono::steady_clock::now();
  try {
    run(event);
    FAIL() << "the loop ended by itself";
  } catch (const EventError& error) {
    EXPECT_EQ(error.frames().front().event_name, "Global Forever");
    EXPECT_GE(error.frames().front().line_num, 2);
    EXPECT_LE(error.frames().front().line_num, 4);
    EXPECT_EQ(error.message(), "the script ran past its time budget of 0.2 s");
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

}  // namespace
}  // namespace qv
