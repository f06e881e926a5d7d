/*
 * Sends each log line to one place: the calling thread's held list, else the installed sink, else
 * standard error. The sink is guarded by a mutex, while the mute flag and the threshold are
 * atomics read without it. log_message does not look at the threshold; only callers that ask
 * log_wanted first are spared work by it.
 */
#include "utilities/logging.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

#include "utilities/log_threshold.h"

namespace qv {

namespace {
// Built on first use, so a line logged while other static objects are still being set up finds a
// ready mutex; current_sink works the same way.
std::mutex& sink_mutex() {
  static std::mutex m;
  return m;
}
LogSink& current_sink() {
  static LogSink sink;
  return sink;
}
std::atomic<bool> muted{false};
// The lines the thread keeps back, while hold_log_lines runs on it.
thread_local std::vector<HeldLogLine>* held_lines = nullptr;
// Debug while a sink is installed, Warning for the fallback (see set_log_sink).
std::atomic<LogLevel> threshold{LogLevel::Warning};
}  // namespace

void set_log_muted(bool on) { muted.store(on); }
bool log_muted() { return muted.load(); }

void set_log_threshold(LogLevel lowest_kept) { threshold.store(lowest_kept); }

bool log_wanted(LogLevel level) {
  if (level <= LogLevel::Warning && muted.load()) return false;
  return level >= threshold.load();
}

std::string_view log_level_name(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "DEBUG";
    case LogLevel::Info: return "INFO";
    case LogLevel::Warning: return "WARNING";
    case LogLevel::Error: return "ERROR";
    case LogLevel::Critical: return "CRITICAL";
  }
  return "NOTSET";
}

LogSink set_log_sink(LogSink sink) {
  std::lock_guard lock(sink_mutex());
  std::swap(current_sink(), sink);
  // After the swap `sink` holds the previous one, to be returned. The threshold follows the new
  // sink, so set_log_threshold has to be called after this, not before.
  threshold.store(current_sink() ? LogLevel::Debug : LogLevel::Warning);
  return sink;
}

void log_message(LogLevel level, std::string_view module, std::string_view message,
                 std::string_view traceback) {
  // Comes before the mute test: a held line is kept even while muted, and the flag counts only
  // when the line is written out.
  if (held_lines) {
    held_lines->push_back({level, std::string(module), std::string(message), std::string(traceback)});
    return;
  }
  if (level <= LogLevel::Warning && muted.load()) return;
  // The lock stays held while the sink runs, so a sink must not log or replace the sink itself.
  // The record only views the caller's text; a sink copies what it keeps.
  std::lock_guard lock(sink_mutex());
  const LogRecord record{level, module, message, traceback};
  if (current_sink()) {
    current_sink()(record);
    return;
  }
  if (level < LogLevel::Warning) return;
  std::string line = fmt::format("{:>7}:{:>16}: {}\n", log_level_name(level), module, message);
  if (!traceback.empty()) line += fmt::format("{}\n", traceback);
  std::fputs(line.c_str(), stderr);
}

std::vector<HeldLogLine> hold_log_lines(const std::function<void()>& work) {
  std::vector<HeldLogLine> lines;
  // Puts the outer list back even when `work` throws, so nested calls each collect their own
  // lines.
  struct Restore {
    std::vector<HeldLogLine>* previous;
    ~Restore() { held_lines = previous; }
  } restore{std::exchange(held_lines, &lines)};
  work();
  return lines;
}

void write_held_log_lines(const std::vector<HeldLogLine>& lines) {
  for (const HeldLogLine& line : lines) log_message(line.level, line.module, line.message, line.traceback);
}

}  // namespace qv
