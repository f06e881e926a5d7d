#pragma once
// The engine's logger: one log file per run in the per-user log folder, the
// console for warnings and worse, and an hourly refresh of the file's
// modification time so that the 24-hour pruning of another run spares the
// log of a game still in progress. Installed as the sink of
// utilities/logging.h, so every QV_* line of every subsystem reaches it.
//
// Log folder: user_log_dir() of utilities/app_dirs.h, that is
// "$XDG_CACHE_HOME/Quorvane/log", or "$HOME/.cache/Quorvane/log" when
// XDG_CACHE_HOME is unset or empty. Setting either variable moves it (tests
// point XDG_CACHE_HOME at a scratch folder).
//
// Start-up order: hold_early_log_lines() first, then the settings are read
// (their warnings are held), then create_logger(), which writes the version
// banner as the first line of the file and the held lines after it.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "utilities/logging.h"

namespace qv {

// "<ms> <LEVEL right-aligned 7>:<module right-aligned 16>: <message>".
// Named fields: ms, level, module, message ({fmt} syntax).
inline constexpr std::string_view DEFAULT_LOG_FORMAT = "{ms} {level:>7}:{module:>16}: {message}";

// Sets everything up: the log folder, a fresh log file (after pruning old
// ones), the console and file outputs, the version banner, the hourly
// refresh. On failure prints "No permission to write to AppData." or
// "Failed to setup logging" and answers false. Other file-system errors
// while finding the folder or pruning propagate.
bool create_logger();

// The log folder, created with its parents when missing.
std::filesystem::path get_log_dir();

// The current log file, or nothing before logging is set up.
std::optional<std::filesystem::path> get_log_fname();

// Deletes every "*.log" file of the folder and its sub-folders last changed
// more than 24 hours ago, then creates the new empty log file
// "debug.<YYYY-MM-DD>_<HH.MM.SS>.<microseconds>.log" (local time; the
// microsecond part is left out when it is exactly 0) and answers its path.
// When that name is already taken the time is moved on by a microsecond
// until it is free, so an existing log is never overwritten.
std::filesystem::path create_debug_log(const std::filesystem::path& folder);
std::filesystem::path create_debug_log(const std::filesystem::path& folder,
                                       std::chrono::system_clock::time_point now);

// The file name create_debug_log gives for that moment.
std::string debug_log_name(std::chrono::system_clock::time_point now);

// Both outputs count the repeats of a line, or of a run of lines, instead
// of writing them (log_file_filter.h); the log file stops growing at
// LOG_FILE_LIMIT bytes, its last line saying so.
//
// Installs the console output ("stdout" or "stderr", any letter case) and
// the file output (opened for writing, replacing its content) with their
// level names (any case) and colour switches, and the line template. Prints
// the failure reason and answers false on a bad output name, a bad level or
// a file that cannot be opened; nothing is installed then.
bool setup_logging(std::string_view console_output, std::string_view console_level,
                   bool console_colour, const std::filesystem::path& log_file,
                   std::string_view file_level, bool file_colour,
                   std::string_view line_template = DEFAULT_LOG_FORMAT);

// Sets the log file's modification and access times to now and arms the
// next refresh in an hour, on a background thread that never delays the
// end of the program (it is woken and joined at exit or shutdown).
void touch_log();

// Keeps the lines written before the logger is set up (warnings and worse
// are also shown on the standard error stream at once); create_logger
// writes them to the file after the banner.
void hold_early_log_lines();

// Uninstalls the outputs, stops the refresh thread and closes the file; the
// facade falls back to the standard error stream. For tests and the end of
// the program.
void shutdown_logging();

// The size limit of the log files set up after this call (0: the default
// LOG_FILE_LIMIT). For tests.
void set_log_file_limit(std::uint64_t bytes);

// Milliseconds since the program started, as the line format shows them.
// An empty clock restores the real one. Tests inject a fixed clock.
using LogClock = std::function<std::int64_t()>;
void set_log_clock(LogClock clock);

// Formats one record as the outputs write it (without the final line
// break); a traceback follows on the next lines. With colour on, the
// level's ANSI colour code comes first and a reset code last.
class LogFormatter {
 public:
  explicit LogFormatter(std::string line_template = std::string(DEFAULT_LOG_FORMAT),
                        bool colour = false);
  std::string format(const LogRecord& record, std::int64_t ms) const;

 private:
  std::string template_;
  bool colour_;
};

// Level by name in any letter case ("warning", "DEBUG"), or nothing.
std::optional<LogLevel> parse_log_level(std::string_view name);

// Turns the program-wide mute of warnings and lower on for its lifetime and
// restores the previous state afterwards (so guards may nest).
class ScopedLogMute {
 public:
  ScopedLogMute() : previous_(log_muted()) { set_log_muted(true); }
  ~ScopedLogMute() { set_log_muted(previous_); }
  ScopedLogMute(const ScopedLogMute&) = delete;
  ScopedLogMute& operator=(const ScopedLogMute&) = delete;

 private:
  bool previous_;
};

}  // namespace qv
