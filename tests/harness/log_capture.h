/*
 * Swaps the log sink for one that copies each record into a list, and puts the earlier sink back
 * on destruction, so nested captures must end in reverse order.
 */
#pragma once
// Collects the log lines written while it lives, with their modules and
// tracebacks, for assertions.

#include <string>
#include <vector>

#include "utilities/logging.h"

namespace qv::test {

class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string module;
    std::string message;
    std::string traceback;
  };

  LogCapture() {
    previous_ = set_log_sink([this](const LogRecord& r) {
      // The texts are copied into owned strings, so a line outlives the record it came from.
      lines_.push_back({r.level, std::string(r.module), std::string(r.message), std::string(r.traceback)});
    });
  }
  ~LogCapture() { set_log_sink(std::move(previous_)); }
  // The installed sink holds this object's address, which a copy would not share.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& lines() const { return lines_; }
  bool contains(const std::string& text) const {
    for (const Line& line : lines_)
      if (line.message.find(text) != std::string::npos) return true;
    return false;
  }
  std::size_t count(LogLevel level) const {
    std::size_t n = 0;
    for (const Line& line : lines_) n += line.level == level;
    return n;
  }
  void clear() { lines_.clear(); }

 private:
  LogSink previous_;
  std::vector<Line> lines_;
};

}  // namespace qv::test
