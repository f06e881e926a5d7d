#include "utilities/logging.h"

#include <gtest/gtest.h>

#include "harness/log_capture.h"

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

TEST(Logging, FileStemDropsFoldersAndExtensions) {
  static_assert(detail::file_stem("src/engine/core/driver.cpp") == "driver");
  static_assert(detail::file_stem("C:\\x\\game_state.h") == "game_state");
  static_assert(detail::file_stem("plain") == "plain");
}

}  // namespace
}  // namespace qv
