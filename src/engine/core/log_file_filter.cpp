/*
 * Shortens repeating runs of log records to a count. While no repeat is open, add writes a record
 * and updates the run lengths for every possible period; once a period has a full second copy,
 * matching records are only counted. The first record that breaks the pattern, or a flush, has the
 * count written before anything else. All output passes through write_line, which enforces the
 * size limit.
 */
#include "engine/core/log_file_filter.h"

#include <fmt/format.h>

namespace qv {
namespace {

std::size_t combine(std::size_t seed, std::size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

}  // namespace

LogFileFilter::LogFileFilter(Format format, Write write, std::uint64_t limit)
    : format_(std::move(format)), write_(std::move(write)), limit_(limit), runs_(MAX_LOG_CYCLE, 0) {}

// Two records count as equal when these hashes agree. The time is no part of a record, so the same
// message logged later still matches.
std::size_t LogFileFilter::hash_of(const LogRecord& record) {
  const std::hash<std::string_view> text;
  std::size_t seed = static_cast<std::size_t>(record.level);
  seed = combine(seed, text(record.module));
  seed = combine(seed, text(record.message));
  return combine(seed, text(record.traceback));
}

std::string LogFileFilter::closing_line() const {
  const std::string message =
      fmt::format("The log reached its limit of {} bytes; nothing more is written to it", limit_);
  return format_(LogRecord{LogLevel::Warning, "logger", message, {}});
}

void LogFileFilter::write_line(const LogRecord& record) {
  if (full_) return;
  const std::string line = format_(record);
  if (limit_ != 0) {
    // Room is kept for the line that says the file is full (its time
    // stamp may grow a few digits by then).
    if (closing_size_ == 0) closing_size_ = closing_line().size() + 1 + 16;
    // With a limit of 1000 and 117 bytes reserved, 850 bytes written and a line of 40 give 850 +
    // 41 + 117 = 1008, so the closing line goes out instead.
    if (bytes_ + line.size() + 1 + closing_size_ > limit_) {
      const std::string closing = closing_line();
      write_(closing);
      bytes_ += closing.size() + 1;
      full_ = true;
      return;
    }
  }
  write_(line);
  bytes_ += line.size() + 1;
}

void LogFileFilter::end_repeats() {
  if (period_ == 0) return;
  // For period 3 and 7 counted records, cycles is 2 and rest is 1: the message reports 2 more
  // times and the newest record is then written in full.
  const std::size_t cycles = repeated_ / period_;
  const std::size_t rest = repeated_ % period_;
  if (cycles > 0) {
    const std::string message =
        period_ == 1 ? fmt::format("(the last line repeated {} more time{})", cycles, cycles == 1 ? "" : "s")
                     : fmt::format("(the last {} lines repeated {} more time{})", period_, cycles, cycles == 1 ? "" : "s");
    write_line(LogRecord{recent_.back().level, "logger", message, {}});
  }
  // The records of a cycle begun but not completed were written nowhere:
  // they are the newest `rest` records.
  for (std::size_t i = recent_.size() - rest; i < recent_.size(); ++i) {
    const Line& line = recent_[i];
    write_line(LogRecord{line.level, line.module, line.message, line.traceback});
  }
  period_ = 0;
  repeated_ = 0;
  // Cleared so that a new repeat has to build up its two written copies from nothing.
  std::fill(runs_.begin(), runs_.end(), 0);
}

void LogFileFilter::add(const LogRecord& record) {
  if (full_) return;
  const std::size_t hash = hash_of(record);
  if (period_ != 0) {
    // Each match is appended to recent_, so looking period_ records back moves through the cycle
    // step by step.
    if (recent_.size() >= period_ && recent_[recent_.size() - period_].hash == hash) {
      ++repeated_;
      recent_.push_back(Line{record.level, std::string(record.module), std::string(record.message),
                             std::string(record.traceback), hash});
      if (recent_.size() > MAX_LOG_CYCLE) recent_.pop_front();
      return;
    }
    end_repeats();
  }
  for (std::size_t p = 1; p <= MAX_LOG_CYCLE; ++p) {
    const bool same = recent_.size() >= p && recent_[recent_.size() - p].hash == hash;
    runs_[p - 1] = same ? runs_[p - 1] + 1 : 0;
  }
  recent_.push_back(
      Line{record.level, std::string(record.module), std::string(record.message), std::string(record.traceback), hash});
  if (recent_.size() > MAX_LOG_CYCLE) recent_.pop_front();
  write_line(record);
  // Two whole copies of a cycle have been written: further copies are counted.
  for (std::size_t p = 1; p <= MAX_LOG_CYCLE; ++p) {
    // A B A B gives period 2 a run of 1 at the second A and 2 at the second B, which opens the
    // repeat. The shortest period is tried first, so A A opens as period 1.
    if (runs_[p - 1] >= p) {
      period_ = p;
      repeated_ = 0;
      break;
    }
  }
}

void LogFileFilter::flush() { end_repeats(); }

}  // namespace qv
