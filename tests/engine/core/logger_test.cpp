/*
 * Tests logging from set-up to shutdown: line format, levels, size limit, early lines, file names,
 * pruning and muting. A message goes to the console and the file, each with its own level, and the
 * resulting text is compared exactly. The logger, its clock and its size limit are global, so
 * whatever a test sets must be put back. The cache folder is redirected through the environment to
 * a scratch folder, which keeps real logs out of reach.
 */
#include "engine/core/logger.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "harness/log_capture.h"
#include "harness/test_support.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Sets an environment variable for the object's lifetime.
class EnvVar {
 public:
  // The time zone is read again after the change, since a new TZ value would not otherwise be sure
  // to reach local time conversion.
  EnvVar(const char* name, const std::string& value) : name_(name) {
    // The old value is copied at once because setenv may invalidate the pointer from getenv.
    if (const char* old = std::getenv(name)) previous_ = old;
    ::setenv(name, value.c_str(), 1);
    ::tzset();
  }
  ~EnvVar() {
    // A variable that was not set before is removed again, which differs from leaving it empty.
    if (previous_) {
      ::setenv(name_, previous_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
    ::tzset();
  }
  // A copy would restore the variable a second time, possibly after someone else has changed it.
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  // The pointer is kept, not the text, so the name must outlive the object; the tests pass
  // literals.
  const char* name_;
  std::optional<std::string> previous_;
};


// The log folder lives in a scratch folder; the clock reads 1234 ms.
class LoggerTest : public ::testing::Test {
 protected:
  // The scratch folder must exist before its path is put in the environment. Members are built in
  // declaration order, so scratch_ has to stay above cache_.
  LoggerTest() : cache_("XDG_CACHE_HOME", scratch_.path().string()) {
    set_log_clock([] { return std::int64_t{1234}; });
  }
  ~LoggerTest() override {
    // Logging ends here in the body, before the members go, so the log file is closed while its
    // folder still exists.
    shutdown_logging();
    set_log_clock({});
  }

  fs::path log_dir() const { return scratch_.path() / "Quorvane" / "log"; }

  test::ScratchDir scratch_;
  EnvVar cache_;
};

TEST_F(LoggerTest, LineFormatOnTheConsoleAndInTheFile) {
  const fs::path file = scratch_ / "run.log";
  ::testing::internal::CaptureStdout();
  // The console takes warnings and above, the file everything from debug up. Names of outputs and
  // levels are accepted in either case.
  ASSERT_TRUE(setup_logging("STDOUT", "warning", false, file, "Debug", false));
  log_message(LogLevel::Warning, "driver", "text");
  log_message(LogLevel::Info, "driver", "only in the file");
  log_message(LogLevel::Error, "a_very_long_module_name", "not cut", "Traceback:\n  line 3\n");
  const std::string console = ::testing::internal::GetCapturedStdout();

  // The level is padded to 7 characters and the module to 16, both to the right. A longer module
  // name widens its line instead of being cut, and the traceback follows as it is, without a
  // prefix.
  EXPECT_EQ(console,
            "1234 WARNING:          driver: text\n"
            "1234   ERROR:a_very_long_module_name: not cut\n"
            "Traceback:\n"
            "  line 3\n");
  EXPECT_EQ(test::read_file(file),
            "1234 WARNING:          driver: text\n"
            "1234    INFO:          driver: only in the file\n"
            "1234   ERROR:a_very_long_module_name: not cut\n"
            "Traceback:\n"
            "  line 3\n");
  EXPECT_EQ(get_log_fname(), file);
}

TEST_F(LoggerTest, TheFileCountsRepeatsAndStopsAtItsLimit) {
  const fs::path file = scratch_ / "run.log";
  // Set before the set-up so that it applies to the file opened there.
  set_log_file_limit(4000);
  ASSERT_TRUE(setup_logging("stdout", "critical", false, file, "debug", false));
  for (int i = 0; i < 100000; ++i) log_message(LogLevel::Debug, "event", "Event State: processing");
  log_message(LogLevel::Info, "event", "done");
  for (int i = 0; i < 1000; ++i) log_message(LogLevel::Debug, "event", "line " + std::to_string(i));
  // Logging is shut down before the file is read, so that nothing is still waiting to be written.
  shutdown_logging();
  // The limit is global and the fixture does not restore it, so the test does.
  set_log_file_limit(0);
  const std::string text = test::read_file(file);
  // Finding the text at position 0 means that the file starts with it. The count, 100000 - 2 =
  // 99998, is a line of the logger's own, written before the line that ended the run.
  EXPECT_EQ(text.rfind("1234   DEBUG:           event: Event State: processing\n"
                       "1234   DEBUG:           event: Event State: processing\n"
                       "1234   DEBUG:          logger: (the last line repeated 99998 more times)\n"
                       "1234    INFO:           event: done\n",
                       0),
            0u)
      << text.substr(0, 400);
  EXPECT_LE(text.size(), 4000u);
  EXPECT_TRUE(text.ends_with(
      "WARNING:          logger: The log reached its limit of 4000 bytes; nothing more is written to it\n"))
      << text.substr(text.size() > 200 ? text.size() - 200 : 0);
}

TEST_F(LoggerTest, FormatterPutsTheLevelColourFirstWhenAsked) {
  const LogFormatter plain;
  const LogFormatter coloured(std::string(DEFAULT_LOG_FORMAT), true);
  const LogRecord record{LogLevel::Critical, "game_state", "boom", {}};
  // CRITICAL has 8 characters, one more than the level's width, and is not cut either.
  EXPECT_EQ(plain.format(record, 7), "7 CRITICAL:      game_state: boom");
  EXPECT_EQ(coloured.format(record, 7), "\x1b[1;35m7 CRITICAL:      game_state: boom\x1b[0m");
  // An unknown field is reported when the formatter is built, not at the first message.
  EXPECT_THROW(LogFormatter("{nosuchfield}"), fmt::format_error);
}

TEST_F(LoggerTest, SetupFailuresPrintTheirReasonAndInstallNothing) {
  struct Case {
    const char* output;
    const char* console_level;
    fs::path file;
    const char* file_level;
    std::string printed;
  };
  const fs::path good = scratch_ / "ok.log";
  // Each case has one bad argument and is otherwise valid, so the printed reason belongs to that
  // argument. The last one passes a folder where a file is needed.
  const std::vector<Case> cases = {
      {"printer", "WARNING", good, "DEBUG",
       "Failed to set console output: invalid output: 'printer'\n"},
      {"stderr", "LOUD", good, "DEBUG",
       "Failed to set console log level: invalid level: 'LOUD'\nUnknown level: 'LOUD'\n"},
      {"stdout", "WARNING", good, "chatty",
       "Failed to set log file log level: invalid level: 'chatty'\n"},
      {"stdout", "WARNING", scratch_.path(), "DEBUG",
       "Failed to set up log file: Is a directory: '" + scratch_.path().string() + "'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printed);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(setup_logging(c.output, c.console_level, false, c.file, c.file_level, false));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed);
    // No log file name is left behind, not even when the path itself was good and another argument
    // failed.
    EXPECT_EQ(get_log_fname(), std::nullopt);
  }
}

TEST_F(LoggerTest, CreateLoggerStartsTheFileWithTheBannerThenTheHeldLines) {
  // From here on lines are held until there is a file. The warning is also shown on stderr
  // straight away, while the debug line is held silently.
  hold_early_log_lines();
  ::testing::internal::CaptureStderr();
  log_message(LogLevel::Warning, "settings", "Setting screen_size: cannot read 'big'");
  log_message(LogLevel::Debug, "settings", "read");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "1234 WARNING:        settings: Setting screen_size: cannot read 'big'\n");

  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(create_logger());
  log_message(LogLevel::Debug, "driver", "after");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");  // the held warning was shown already

  const auto file = get_log_fname();
  ASSERT_TRUE(file);
  EXPECT_EQ(file->parent_path(), log_dir());
  // The banner comes first although it was written after the two held lines, which follow in the
  // order they were logged.
  EXPECT_EQ(test::read_file(*file),
            "1234    INFO:          logger: *** Quorvane Engine Version 2026.02.17a ***\n"
            "1234 WARNING:        settings: Setting screen_size: cannot read 'big'\n"
            "1234   DEBUG:        settings: read\n"
            "1234   DEBUG:          driver: after\n");
}

TEST_F(LoggerTest, CreateDebugLogPrunesOldLogsOnly) {
  fs::create_directories(log_dir() / "sub");
  struct Case {
    const char* name;
    std::chrono::hours age;
    bool survives;
  };
  // The cut-off lies between 23 and 25 hours. Subfolders are pruned as well, and a file with
  // another ending stays however old it is.
  const std::vector<Case> cases = {
      {"old.log", 25h, false},          {"sub/old.log", 25h, false},
      {"recent.log", 23h, true},        {"notes.txt", 48h, true},
      {"sub/recent.log", 1h, true},
  };
  // One reference time for all files keeps the ages in the table exact in relation to each other.
  const auto now = fs::file_time_type::clock::now();
  for (const Case& c : cases) {
    test::write_file(log_dir() / c.name, "x");
    // The age is set after writing, because writing would refresh the time.
    fs::last_write_time(log_dir() / c.name, now - c.age);
  }

  const fs::path created = create_debug_log(log_dir());
  EXPECT_TRUE(fs::exists(created));
  EXPECT_EQ(fs::file_size(created), 0u);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(log_dir() / c.name), c.survives) << c.name;
}

TEST_F(LoggerTest, LogFileNamesCarryTheLocalTimeAndStayDistinct) {
  // Names use local time, so the zone is fixed to make the expected text the same on each machine.
  EnvVar tz("TZ", "UTC");
  const auto second = std::chrono::system_clock::time_point(1771333509s);
  EXPECT_EQ(debug_log_name(second), "debug.2026-02-17_13.05.09.log");
  // Microseconds are added, padded to six digits, when they are not zero; a whole second has the
  // short name.
  EXPECT_EQ(debug_log_name(second + 42us), "debug.2026-02-17_13.05.09.000042.log");

  // Two starts in the same second, and even at the same microsecond.
  const fs::path first = create_debug_log(scratch_.path(), second + 42us);
  // The name for 42 is taken, so the next free microsecond, 43, is used instead of reopening the
  // first file.
  const fs::path next = create_debug_log(scratch_.path(), second + 42us);
  const fs::path later = create_debug_log(scratch_.path(), second + 900us);
  EXPECT_EQ(first.filename(), "debug.2026-02-17_13.05.09.000042.log");
  EXPECT_EQ(next.filename(), "debug.2026-02-17_13.05.09.000043.log");
  EXPECT_EQ(later.filename(), "debug.2026-02-17_13.05.09.000900.log");
}

TEST_F(LoggerTest, TouchRefreshesTheFileAndShutdownDoesNotWaitForTheTimer) {
  ASSERT_TRUE(create_logger());
  const fs::path file = *get_log_fname();
  const auto old = fs::file_time_type::clock::now() - 2h;
  fs::last_write_time(file, old);
  touch_log();
  // The file was set back by two hours. Asking for one hour of progress leaves a wide margin for
  // coarse file times.
  EXPECT_GT(fs::last_write_time(file), old + 1h);

  // The refresh thread waits an hour; stopping it must not.
  const auto start = std::chrono::steady_clock::now();
  shutdown_logging();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_EQ(get_log_fname(), std::nullopt);
}

TEST_F(LoggerTest, MissingPermissionEndsSetupWithItsMessage) {
  // Root may write in spite of the missing permission, so the failure could not be provoked.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  fs::create_directories(scratch_ / "locked");
  // Readable and searchable but not writable, so the log folder can't be created inside.
  fs::permissions(scratch_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  // Covers the fixture's value until the test ends and then puts it back.
  EnvVar cache("XDG_CACHE_HOME", (scratch_ / "locked").string());
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(create_logger());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "No permission to write to AppData.\n");
  // Full rights are given back so that the scratch folder can be removed with its contents.
  fs::permissions(scratch_ / "locked", fs::perms::owner_all);
}

TEST_F(LoggerTest, OtherFolderErrorsAreNotSwallowed) {
  // A plain file stands where the cache folder should be, so creating folders below it fails for a
  // reason other than permission, and that error reaches the caller.
  test::write_file(scratch_ / "cache", "a file, not a folder");
  EnvVar cache("XDG_CACHE_HOME", (scratch_ / "cache").string());
  EXPECT_THROW(create_logger(), fs::filesystem_error);
}

TEST_F(LoggerTest, MuteDropsWarningsAndLowerForEverySink) {
  test::LogCapture capture;
  {
    // The nested guard puts back the state it found instead of switching muting off, so its end
    // must not unmute the outer scope.
    ScopedLogMute mute;
    {
      ScopedLogMute nested;
    }
    EXPECT_TRUE(log_muted());  // the inner guard restored "on"
    log_message(LogLevel::Warning, "event", "hidden");
    log_message(LogLevel::Info, "event", "hidden");
    log_message(LogLevel::Debug, "event", "hidden");
    log_message(LogLevel::Error, "event", "shown");
  }
  EXPECT_FALSE(log_muted());
  log_message(LogLevel::Warning, "event", "shown again");
  // Of five messages two arrive: the error logged while muted and the warning logged afterwards.
  ASSERT_EQ(capture.lines().size(), 2u);
  EXPECT_EQ(capture.lines()[0].message, "shown");
  EXPECT_EQ(capture.lines()[1].message, "shown again");
}

}  // namespace
}  // namespace qv
