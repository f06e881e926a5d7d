#pragma once
// LogFileFilter: what of a stream of log records reaches one output. A
// record that repeats the one before, or a run of records that repeats the
// last few (up to MAX_LOG_CYCLE lines, such as the lines of a loop), is
// written twice and then only counted; when the repeats end, one line
// gives their count ("(the last 3 lines repeated 1200 more times)"). An
// output with a size limit stops growing there: its last line says so.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/logging.h"

namespace qv {

inline constexpr std::size_t MAX_LOG_CYCLE = 32;
// The debug log's size limit (README names it).
inline constexpr std::uint64_t LOG_FILE_LIMIT = 50'000'000;

class LogFileFilter {
 public:
  // Formats a record as a whole line without its final break; writes a
  // line and its break.
  using Format = std::function<std::string(const LogRecord&)>;
  using Write = std::function<void(std::string_view line)>;

  // A limit of 0 means none.
  LogFileFilter(Format format, Write write, std::uint64_t limit = 0);

  void add(const LogRecord& record);
  // Writes the count of repeats still open.
  void flush();
  // The limit was reached: nothing more is written.
  bool full() const { return full_; }
  std::uint64_t bytes_written() const { return bytes_; }

 private:
  struct Line {
    LogLevel level;
    std::string module;
    std::string message;
    std::string traceback;
    std::size_t hash;
  };
  static std::size_t hash_of(const LogRecord& record);
  std::string closing_line() const;
  void write_line(const LogRecord& record);
  void end_repeats();

  Format format_;
  Write write_;
  std::uint64_t limit_;
  std::uint64_t bytes_ = 0;
  std::uint64_t closing_size_ = 0;
  bool full_ = false;
  // The last records seen, newest last (at most MAX_LOG_CYCLE).
  std::deque<Line> recent_;
  // runs_[p - 1]: how many of the newest records equal the record p before them.
  std::vector<std::size_t> runs_;
  // The period of the repeats being counted, 0 when none, and the records
  // counted so far.
  std::size_t period_ = 0;
  std::size_t repeated_ = 0;
};

}  // namespace qv
