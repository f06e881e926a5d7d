/*
 * Exercises the path of a log line from the macros to the installed sink, with LogCapture standing
 * in as the sink. It covers naming the module, holding lines back on one thread to write them
 * later, and asking beforehand whether a line would be kept. Sink, threshold and muting are shared
 * by the whole process, so the test that changes them puts them back.
 */
#include "utilities/logging.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "harness/log_capture.h"
#include "utilities/log_threshold.h"

namespace qv {
namespace {

TEST(Logging, MacrosNameTheModuleAfterTheSourceFile) {
  test::LogCapture capture;
  QV_WARNING("{} already present in data", "Iron Sword");
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0].module, "logging_test");
  EXPECT_EQ(capture.lines()[0].message, "Iron Sword already present in data");
  EXPECT_EQ(capture.lines()[0].level, LogLevel::Warning);
}

// Lines a worker thread holds back reach no sink until they are written,
// in their order, on whichever thread writes them; other threads' lines
// pass meanwhile.
TEST(Logging, LinesHeldOnAThreadAreWrittenLaterInTheirOrder) {
  test::LogCapture capture;
  std::vector<HeldLogLine> held;
  std::thread worker([&] {
    held = hold_log_lines([] {
      QV_INFO("Loading {}", "portraits");
      log_message(LogLevel::Error, "loader", "broken row", "Traceback: here");
    });
    // The hold covers only the function passed to hold_log_lines, so this line goes straight to
    // the capture.
    QV_WARNING("after the hold");
  });
  // Joining first makes the worker's result in held visible here and puts its warning ahead of the
  // main thread's line.
  worker.join();
  QV_INFO("main thread");
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held[0], (HeldLogLine{LogLevel::Info, "logging_test", "Loading portraits", ""}));
  EXPECT_EQ(held[1], (HeldLogLine{LogLevel::Error, "loader", "broken row", "Traceback: here"}));
  ASSERT_EQ(capture.lines().size(), 2u);
  EXPECT_EQ(capture.lines()[0].message, "after the hold");
  EXPECT_EQ(capture.lines()[1].message, "main thread");

  // Replayed lines are appended after the two already captured, so they take places 2 and 3 in the
  // order they were held.
  write_held_log_lines(held);
  ASSERT_EQ(capture.lines().size(), 4u);
  EXPECT_EQ(capture.lines()[2].message, "Loading portraits");
  EXPECT_EQ(capture.lines()[3].level, LogLevel::Error);
  EXPECT_EQ(capture.lines()[3].traceback, "Traceback: here");
}

TEST(Logging, FileStemDropsFoldersAndExtensions) {
  // These are checked while compiling, so file_stem must stay usable in constant expressions.
  static_assert(detail::file_stem("src/engine/core/driver.cpp") == "driver");
  static_assert(detail::file_stem("C:\\x\\game_state.h") == "game_state");
  static_assert(detail::file_stem("plain") == "plain");
}

// A hot path skips building a line exactly when no sink would keep it.
TEST(Logging, OnlyLinesTheSinkKeepsAreWanted) {
  // Installing an empty sink selects the fallback and hands back the sink in place, which the last
  // line reinstalls.
  const LogSink before = set_log_sink({});
  struct Case {
    const char* what;
    bool sink;
    std::optional<LogLevel> narrowed;
    bool muted;
    LogLevel level;
    bool wanted;
  };
  const Case cases[] = {
      {"the fallback drops debug", false, std::nullopt, false, LogLevel::Debug, false},
      {"the fallback prints warnings", false, std::nullopt, false, LogLevel::Warning, true},
      {"a sink sees debug", true, std::nullopt, false, LogLevel::Debug, true},
      {"a narrowed sink drops what is below", true, LogLevel::Info, false, LogLevel::Debug, false},
      {"a narrowed sink keeps its level", true, LogLevel::Info, false, LogLevel::Info, true},
      {"muting drops warnings", true, std::nullopt, true, LogLevel::Warning, false},
      {"muting keeps errors", true, std::nullopt, true, LogLevel::Error, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.sink) set_log_sink([](const LogRecord&) {});
    // The threshold follows the sink it narrows; the end of the test shows that a capture
    // installed afterwards sees debug lines again.
    if (c.narrowed) set_log_threshold(*c.narrowed);
    set_log_muted(c.muted);
    EXPECT_EQ(log_wanted(c.level), c.wanted);
    // Both are reset after each row, so that the next one starts unmuted and on the fallback.
    set_log_muted(false);
    set_log_sink({});
  }
  // A capture installed over a narrowed sink sees every line again.
  set_log_sink([](const LogRecord&) {});
  set_log_threshold(LogLevel::Error);
  {
    test::LogCapture capture;
    EXPECT_TRUE(log_wanted(LogLevel::Debug));
  }
  set_log_sink(before);
}

}  // namespace
}  // namespace qv
