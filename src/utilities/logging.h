#pragma once
// Log lines of every subsystem go through here. The engine's logger (file
// and console outputs with the line format) installs itself as the sink at
// start-up; until then warnings and worse go to the standard error stream.
//
// The QV_DEBUG ... QV_CRITICAL macros name the writing module after the
// source file (its name without extension) and format with {fmt}.

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class LogLevel { Debug = 10, Info = 20, Warning = 30, Error = 40, Critical = 50 };

// "DEBUG", "INFO", "WARNING", "ERROR", "CRITICAL".
std::string_view log_level_name(LogLevel level);

struct LogRecord {
  LogLevel level;
  std::string_view module;
  std::string_view message;
  std::string_view traceback;  // empty unless the line carries an error's traceback
};

using LogSink = std::function<void(const LogRecord&)>;

// Installs a sink and gives back the one it replaces (an empty function
// stands for the fallback to the standard error stream).
LogSink set_log_sink(LogSink sink);

void log_message(LogLevel level, std::string_view module, std::string_view message,
                 std::string_view traceback = {});

// A log line kept back, to be written later.
struct HeldLogLine {
  LogLevel level;
  std::string module;
  std::string message;
  std::string traceback;

  bool operator==(const HeldLogLine&) const = default;
};

// Runs `work` with the log lines the calling thread writes kept back, and
// gives them in order. Work done ahead on a worker thread writes them with
// write_held_log_lines where the same work would have written them.
std::vector<HeldLogLine> hold_log_lines(const std::function<void()>& work);
void write_held_log_lines(const std::vector<HeldLogLine>& lines);

// Program-wide switch: while on, lines of WARNING level and below are
// dropped before they reach any sink (the "no_warn" flag of event commands
// turns it on while its command runs). ERROR and CRITICAL still pass.
void set_log_muted(bool muted);
bool log_muted();

namespace detail {
constexpr std::string_view file_stem(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  const auto dot = path.find('.');
  return dot == std::string_view::npos ? path : path.substr(0, dot);
}

template <typename... Args>
void log_format(LogLevel level, std::string_view module, fmt::format_string<Args...> format,
                Args&&... args) {
  log_message(level, module, fmt::format(format, std::forward<Args>(args)...));
}
}  // namespace detail

}  // namespace qv

#define QV_LOG(level, ...) \
  ::qv::detail::log_format(level, ::qv::detail::file_stem(__FILE__), __VA_ARGS__)
#define QV_DEBUG(...) QV_LOG(::qv::LogLevel::Debug, __VA_ARGS__)
#define QV_INFO(...) QV_LOG(::qv::LogLevel::Info, __VA_ARGS__)
#define QV_WARNING(...) QV_LOG(::qv::LogLevel::Warning, __VA_ARGS__)
#define QV_ERROR(...) QV_LOG(::qv::LogLevel::Error, __VA_ARGS__)
#define QV_CRITICAL(...) QV_LOG(::qv::LogLevel::Critical, __VA_ARGS__)
