// The whole numbers of give_money and wait, read strictly: a number no int
// (or no 64 bits) holds is clamped with a warning naming the command, an
// argument that is no number is the event's error, and neither becomes a
// silent 0 or a wait that wraps round to one already over.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/objects/party_object.h"
#include "events/commands/unit_command_fixture.h"
#include "events/event_error.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

constexpr int kMostMoney = std::numeric_limits<int>::max();
constexpr std::int64_t kForever = std::numeric_limits<std::int64_t>::max();

class WholeNumberCommandsTest : public test::UnitCommandTest {};

TEST_F(WholeNumberCommandsTest, MoneyPastItsRangeIsClampedWithAWarningAndNoNumberIsRefused) {
  struct Case {
    const char* line;
    int funds_after;  // from 300
    bool warned;
    const char* error;  // the event's error, empty when none
  };
  const Case cases[] = {
      {"give_money;250;no_banner", 550, false, ""},
      {"give_money;5000000000;no_banner", kMostMoney, true, ""},
      {"give_money;99999999999999999999999;no_banner", kMostMoney, true, ""},
      {"give_money;-99999999999999999999999;no_banner", 0, true, ""},
      {"give_money;lots;no_banner", 300, false, "give_money: money 'lots' is not a whole number"},
      {"give_money;12.5;no_banner", 300, false, "give_money: money '12.5' is not a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    g.party().money = 300;
    test::LogCapture log;
    std::string error;
    try {
      run(c.line);
    } catch (const EventError& failure) {
      error = failure.what();
    }
    EXPECT_EQ(g.party().money, c.funds_after);
    EXPECT_EQ(log.count(LogLevel::Warning), c.warned ? 1u : 0u);
    if (c.warned) EXPECT_TRUE(log.contains("give_money: money ")) << "the warning names the command";
    if (*c.error) {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      const std::string line(c.line);
      EXPECT_NE(error.find(line.substr(0, line.find(";no_banner"))), std::string::npos)
          << "the error names the line: " << error;
    } else {
      EXPECT_EQ(error, "");
    }
  }
}

TEST_F(WholeNumberCommandsTest, AHugeWaitWaitsAsLongAsTheClockCounts) {
  struct Case {
    const char* line;
    bool warned;
  };
  const Case cases[] = {
      {"wait;9223372036854775807", false},       // the largest: the sum overflows
      {"wait;99999999999999999999999", true},     // past 64 bits
      {"wait;9_223_372_036_854_775_808", true},   // one past, written with underscores
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    frame(1000);  // a clock past 0, so the sum would wrap
    test::LogCapture log;
    auto event = run(std::string(c.line) + "\nlevel_var;after;1");
    ASSERT_EQ(event->state, EventRunState::waiting);
    EXPECT_EQ(event->wait_time, kForever);
    EXPECT_EQ(log.count(LogLevel::Warning), c.warned ? 1u : 0u);
    frame(60'000);
    event->update();
    EXPECT_EQ(event->state, EventRunState::waiting) << "still waiting a minute later";
    EXPECT_TRUE(ran.empty());
  }
  // A short wait still ends.
  auto event = run("wait;100\nlevel_var;after;1");
  frame(101);
  event->update();
  EXPECT_EQ(ran, std::vector<std::string>{"after"});

  std::string error;
  try {
    run("wait;forever");
  } catch (const EventError& failure) {
    error = failure.what();
  }
  EXPECT_NE(error.find("wait: time 'forever' is not a whole number"), std::string::npos) << error;
}

}  // namespace
}  // namespace qv
