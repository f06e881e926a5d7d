// The text an event error shows on the crash screen: where it happened
// (one event, or a chain of events calling each other), its kind and its
// message, then the cause.

#include "events/event_error.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qv {
namespace {

TEST(EventErrorTest, TextNamesEveryFrameTheKindAndTheCause) {
  const EventError single("0 Opening", 3, "  speak;Alden;Hi  ", "boom");
  EXPECT_STREQ(single.what(), "\n    Event \"0 Opening\", Line 3:\n        speak;Alden;Hi\n    EventError: boom");

  const EvaluateException chained(
      "", std::vector<EventError::Frame>{{"0 Opening", 2, "trigger_script;Inner"}, {"Global Inner", 5, "gvar;x;1/0"}},
      std::make_exception_ptr(std::runtime_error("ZeroDivisionError: division by zero")));
  EXPECT_STREQ(chained.what(),
               "\n    From event \"0 Opening\", Line 2:\n        trigger_script;Inner"
               "\n    Event \"Global Inner\", Line 5:\n        gvar;x;1/0"
               "\n    EvaluateException: Could not evaluate expression."
               "\n\nZeroDivisionError: division by zero");
  EXPECT_EQ(chained.kind_name(), "EvaluateException");

  // Every kind is an event error with its own default message.
  const InvalidCommandError unknown;
  const EventError& as_base = unknown;
  EXPECT_EQ(as_base.message(), "unknown event command");
  EXPECT_EQ(EventError().message(), "generic event error");
  EXPECT_EQ(InvalidPythonError("SyntaxError: bad").message(), "SyntaxError: bad");
}

}  // namespace
}  // namespace qv
