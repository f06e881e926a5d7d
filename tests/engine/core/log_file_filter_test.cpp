// The log outputs' filter: repeats of a line or of a run of lines are
// counted instead of written, and an output stops at its size limit with a
// last line that says so.

#include "engine/core/log_file_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

// Stands in for the file: the lines as written and the size they would take there.
struct Written {
  std::vector<std::string> lines;
  std::uint64_t bytes = 0;
};

// The filter writes into `out` through a reference, so `out` must outlive it. The default limit of
// 0 lets everything through.
LogFileFilter filter_into(Written& out, std::uint64_t limit = 0) {
  return LogFileFilter([](const LogRecord& record) { return std::string(record.message); },
                       [&out](std::string_view line) {
                         out.lines.emplace_back(line);
                         // The extra byte is the line end, which counts towards the limit.
                         out.bytes += line.size() + 1;
                       },
                       limit);
}

std::vector<std::string> filtered(const std::vector<std::string>& messages) {
  Written out;
  LogFileFilter filter = filter_into(out);
  for (const std::string& message : messages) filter.add(LogRecord{LogLevel::Debug, "events", message, {}});
  // A run still open at the end has its count written by the flush; without it the repeats would
  // be missing from the result.
  filter.flush();
  return out.lines;
}

std::vector<std::string> repeated(const std::vector<std::string>& run, int times, std::vector<std::string> tail = {}) {
  std::vector<std::string> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), run.begin(), run.end());
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

TEST(LogFileFilter, RepeatsOfALineOrOfARunOfLinesAreCountedOnce) {
  struct Case {
    const char* what;
    std::vector<std::string> in;
    std::vector<std::string> out;
  };
  // Two copies of a line or run are written and the rest counted: 1000000 - 2 = 999998 and 500 - 2
  // = 498. When "x", "y" starts another round that "done" breaks off, the count is written first
  // and both lines follow in full.
  const std::vector<Case> cases = {
      {"different lines pass", {"a", "b", "a", "c"}, {"a", "b", "a", "c"}},
      {"one line a million times", repeated({"a"}, 1000000, {"end"}),
       {"a", "a", "(the last line repeated 999998 more times)", "end"}},
      {"the loop of a self-starting event",
       repeated({"Begin Event State", "Run Event Command: trigger_script;Global Self", "Event State: paused"}, 500),
       {"Begin Event State", "Run Event Command: trigger_script;Global Self", "Event State: paused",
        "Begin Event State", "Run Event Command: trigger_script;Global Self", "Event State: paused",
        "(the last 3 lines repeated 498 more times)"}},
      {"a run broken off half-way keeps its lines", repeated({"x", "y", "z"}, 4, {"x", "y", "done"}),
       {"x", "y", "z", "x", "y", "z", "(the last 3 lines repeated 2 more times)", "x", "y", "done"}},
      {"a second run after the first", repeated({"a"}, 5, repeated({"b", "c"}, 3)),
       {"a", "a", "(the last line repeated 3 more times)", "b", "c", "b", "c", "(the last 2 lines repeated 1 more time)"}},
  };
  for (const Case& c : cases) EXPECT_EQ(filtered(c.in), c.out) << c.what;
}

TEST(LogFileFilter, AnOutputStopsAtItsLimitAndItsLastLineSaysSo) {
  Written out;
  LogFileFilter filter = filter_into(out, 2000);
  // All lines differ, so none is folded. Together they would take 8890 bytes with line ends, well
  // over the limit.
  for (int i = 0; i < 1000; ++i) filter.add(LogRecord{LogLevel::Info, "events", "line " + std::to_string(i), {}});
  ASSERT_TRUE(filter.full());
  // The closing line is part of the 2000 bytes, so room for it has to be kept back before the
  // limit is reached.
  EXPECT_LE(out.bytes, 2000u);
  EXPECT_GT(out.bytes, 1500u) << "the file is filled up to its limit";
  EXPECT_EQ(out.lines.front(), "line 0");
  EXPECT_EQ(out.lines.back(), "The log reached its limit of 2000 bytes; nothing more is written to it");
  const std::size_t count = out.lines.size();
  // Being full outranks the level: even a critical record is dropped, and the flush adds nothing.
  filter.add(LogRecord{LogLevel::Critical, "events", "later", {}});
  filter.flush();
  EXPECT_EQ(out.lines.size(), count) << "nothing follows the last line";
}

}  // namespace
}  // namespace qv
