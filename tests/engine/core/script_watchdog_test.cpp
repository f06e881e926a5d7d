// The script watchdog's decisions on the main thread: the budget of the
// outermost scope, a quit the player asked for, and the interpreter's
// handler answered once at a time. The watchdog measures real time, so
// these tests wait a few milliseconds of it (and at most one tick of its
// thread).

#include "engine/core/script_watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace qv {
namespace {

using namespace std::chrono_literals;

TEST(ScriptWatchdog, TheOutermostScopeHoldsTheBudgetAndAQuitStopsAnyScope) {
  // Sleeps overrun on a busy machine: the checks that the budget has not
  // run out yet are made only while the clock says it cannot have.
  ScriptWatchdog watchdog(200ms);
  EXPECT_FALSE(watchdog.stop_reason()) << "no scope, no reason";
  {
    const auto opened = std::chrono::steady_clock::now();
    const auto in_time = [&] { return std::chrono::steady_clock::now() - opened < 150ms; };
    const ScriptWatchdog::Scope outer(watchdog);
    if (in_time()) EXPECT_FALSE(watchdog.stop_reason());
    std::this_thread::sleep_for(120ms);
    {
      // A nested scope does not start the clock again: 120 ms into it, the
      // outer scope's 200 ms are spent.
      const ScriptWatchdog::Scope inner(watchdog);
      if (in_time()) EXPECT_FALSE(watchdog.stop_reason());
      std::this_thread::sleep_for(120ms);
      EXPECT_EQ(watchdog.stop_reason(), "ran past its time budget of 0.2 s");
      // The interpreter hears it once, then again only after a second.
      EXPECT_TRUE(watchdog.stop_reason(ScriptWatchdog::Asker::interpreter));
      EXPECT_FALSE(watchdog.stop_reason(ScriptWatchdog::Asker::interpreter));
      EXPECT_TRUE(watchdog.stop_reason()) << "the engine's own loops always hear it";
    }
  }
  EXPECT_FALSE(watchdog.stop_reason());
  {
    // A new scope has a new budget.
    const ScriptWatchdog::Scope again(watchdog);
    EXPECT_FALSE(watchdog.stop_reason());
  }

  watchdog.set_budget(60s);
  std::atomic<bool> quit{true};
  watchdog.set_quit_probe([&](bool) { return quit.load(); });
  const ScriptWatchdog::Scope scope(watchdog);
  EXPECT_FALSE(watchdog.stopped_for_quit());
  // The watchdog's thread looks every tick (a tenth of a second).
  std::optional<std::string> reason;
  for (int i = 0; i < 100 && !reason; ++i) {
    std::this_thread::sleep_for(10ms);
    reason = watchdog.stop_reason();
  }
  EXPECT_EQ(reason, "was stopped: the game is closing");
  EXPECT_TRUE(watchdog.stopped_for_quit());
}

TEST(ScriptWatchdog, TheBudgetComesFromTheEnvironmentOrTheDefault) {
  const std::pair<const char*, std::chrono::milliseconds> cases[] = {
      {"2.5", 2500ms}, {"0.2", 200ms}, {"", DEFAULT_SCRIPT_BUDGET}, {"soon", DEFAULT_SCRIPT_BUDGET},
      {"-1", DEFAULT_SCRIPT_BUDGET}, {"3s", DEFAULT_SCRIPT_BUDGET}};
  for (const auto& [text, budget] : cases) {
    ::setenv("QV_SCRIPT_TIME_LIMIT", text, 1);
    EXPECT_EQ(ScriptWatchdog::budget_from_env(), budget) << text;
  }
  ::unsetenv("QV_SCRIPT_TIME_LIMIT");
  EXPECT_EQ(ScriptWatchdog::budget_from_env(), DEFAULT_SCRIPT_BUDGET);
  EXPECT_EQ(ScriptWatchdog::budget_text(5000ms), "5 s");
}

}  // namespace
}  // namespace qv
