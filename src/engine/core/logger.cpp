/*
 * Decides where log records go: to a console stream and to a debug file, each with its own level,
 * format and repeat filter. hold_early_log_lines can keep records in memory until create_logger
 * has made the file, installed the real sink and copied them over. The outputs, the clock and the
 * file name sit in one shared state object, while the sink holds its own reference to the outputs.
 * A background thread renews the file's times so that the pruning done by another start does not
 * take a log still in use for an old one. shutdown_logging takes it all down again.
 */
#include "engine/core/logger.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/log_file_filter.h"
#include "utilities/app_dirs.h"
#include "utilities/constants.h"
#include "utilities/log_threshold.h"

namespace qv {

namespace fs = std::filesystem;

namespace {

// Taken when the engine library is initialised, before main runs.
const std::chrono::steady_clock::time_point program_start = std::chrono::steady_clock::now();

constexpr std::chrono::hours kLogMaxAge{24};
// Has to stay well below kLogMaxAge, or the log of a quiet but running program could be pruned by
// another start.
constexpr std::chrono::hours kTouchInterval{1};
// Bounds the memory used before the logger exists; records past this number are not held, though
// warnings among them still reach stderr.
constexpr std::size_t kMaxHeldLines = 10000;

struct FileCloser {
  // unique_ptr calls its deleter only for a non-null pointer, so a failed fopen needs no test
  // here.
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Reports set-up failures straight to stdout, since at that point no working logger can be counted
// on.
void print_console_line(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void write_line(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fputc('\n', stream);
  // Flushing hands each line to the system at once, so the lines written so far survive a crash of
  // the program.
  std::fflush(stream);
}

void touch_file(const fs::path& path) {
  // Both times to now; a file removed meanwhile is simply left alone.
  ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
}

// These two codes make create_logger return false; its other file system errors are thrown on to
// the caller.
bool is_permission_error(const std::error_code& ec) {
  return ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted;
}

// Re-touches the log file every interval on its own thread. The thread
// waits on a condition variable, so stopping it (at exit or shutdown) wakes
// it at once and the join never waits for the hour to pass.
class LogTouchTimer {
 public:
  LogTouchTimer() = default;
  ~LogTouchTimer() { stop(); }
  LogTouchTimer(const LogTouchTimer&) = delete;
  LogTouchTimer& operator=(const LogTouchTimer&) = delete;

  // Starts the thread, or gives a running one a new file and a fresh interval. It also works after
  // stop, which has joined the thread and so left it not joinable. Calls to arm and stop must not
  // overlap, because thread_ itself is used outside the lock.
  void arm(fs::path file, std::chrono::milliseconds interval) {
    {
      std::lock_guard lock(mutex_);
      file_ = std::move(file);
      interval_ = interval;
      rearm_ = true;
      stop_ = false;
    }
    if (thread_.joinable()) {
      cv_.notify_all();
      return;
    }
    thread_ = std::thread([this] { run(); });
  }

  void stop() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    // The lock is released before the join: the thread needs the mutex to leave its wait and see
    // stop_, so joining with it held would hang.
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      rearm_ = false;
      // True means stop or re-arm, and the loop condition sorts out which; false means the whole
      // interval passed, and only then is the file touched. Testing the flags also covers a
      // spurious wake-up and a notice sent before the wait began.
      if (cv_.wait_for(lock, interval_, [this] { return stop_ || rearm_; })) continue;
      touch_file(file_);
    }
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  fs::path file_;
  std::chrono::milliseconds interval_{kTouchInterval};
  bool stop_ = false;
  bool rearm_ = false;
  std::thread thread_;
};

// The two outputs of an installed logger; owned by the sink that writes
// through them, so replacing the sink closes the file. Each output passes
// its lines through a filter that counts repeats; the file's also stops at
// its size limit.
struct LogOutputs {
  std::FILE* console = nullptr;
  LogLevel console_level = LogLevel::Warning;
  LogFormatter console_format;
  FilePtr file;
  LogLevel file_level = LogLevel::Debug;
  LogFormatter file_format;

  void write(const LogRecord& record, std::int64_t ms) {
    // One lock covers both filters and ms_, so records from several threads are handled one at a
    // time and their lines do not mix.
    std::lock_guard lock(mutex);
    ms_ = ms;
    if (record.level >= console_level) console_filter().add(record);
    if (record.level >= file_level) file_filter().add(record);
  }
  void write_to_file(const LogRecord& record, std::int64_t ms) {
    std::lock_guard lock(mutex);
    ms_ = ms;
    if (record.level >= file_level) file_filter().add(record);
  }
  void flush() {
    std::lock_guard lock(mutex);
    if (console_lines) console_lines->flush();
    if (file_lines) file_lines->flush();
  }

  std::mutex mutex;
  std::uint64_t file_limit = LOG_FILE_LIMIT;

 private:
  // Built at the first record, when the formats have been set. The callbacks capture this, so the
  // object has to stay at one address for its whole life; setup_logging keeps it behind a
  // shared_ptr.
  LogFileFilter& console_filter() {
    if (!console_lines)
      console_lines.emplace([this](const LogRecord& r) { return console_format.format(r, ms_); },
                            [this](std::string_view line) { write_line(console, std::string(line)); });
    return *console_lines;
  }
  // file_limit is copied into the filter here, so changing it after the first file record has no
  // effect.
  LogFileFilter& file_filter() {
    if (!file_lines)
      file_lines.emplace([this](const LogRecord& r) { return file_format.format(r, ms_); },
                         [this](std::string_view line) { write_line(file.get(), std::string(line)); }, file_limit);
    return *file_lines;
  }

  // The filter's format callback receives only a record, so the time travels through this member.
  // A count of repeats, or a partial cycle written late, therefore carries the time of the record
  // being handled, and on a flush that of the last one.
  std::int64_t ms_ = 0;
  std::optional<LogFileFilter> console_lines;
  std::optional<LogFileFilter> file_lines;
};

struct HeldLine {
  LogLevel level;
  std::string module;
  std::string message;
  std::string traceback;
  std::int64_t ms;
};

struct LoggerState {
  LoggerState() {
    // Touch the facade's own statics first so they are destroyed after this
    // object, which uninstalls its sink on the way out.
    set_log_sink(set_log_sink({}));
  }
  ~LoggerState() {
    // The timer ends first, then the open repeat counts are written while the outputs still exist,
    // and the sink goes last.
    timer.stop();
    if (outputs) outputs->flush();
    if (sink_installed) set_log_sink({});
  }

  std::mutex clock_mutex;
  LogClock clock;
  std::shared_ptr<LogOutputs> outputs;
  std::optional<fs::path> log_fname;
  std::vector<HeldLine> held;
  std::uint64_t file_limit = LOG_FILE_LIMIT;
  bool sink_installed = false;
  LogTouchTimer timer;
};

LoggerState& state() {
  static LoggerState s;
  return s;
}

std::int64_t now_ms() {
  LoggerState& s = state();
  // The clock is called with the mutex held, so a clock function must not log or call
  // set_log_clock: either would lock the same mutex again on this thread.
  std::lock_guard lock(s.clock_mutex);
  if (s.clock) return s.clock();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               program_start)
      .count();
}

std::string_view level_colour(LogLevel level) {
  switch (level) {
    case LogLevel::Critical: return "\x1b[1;35m";
    case LogLevel::Error: return "\x1b[1;31m";
    case LogLevel::Warning: return "\x1b[1;33m";
    case LogLevel::Info: return "\x1b[37m";
    case LogLevel::Debug: return "\x1b[1;90m";
  }
  return "";
}

std::string lower(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values other than EOF, hence the unsigned char for bytes
  // above 127.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

// --- formatter ---------------------------------------------------------------

LogFormatter::LogFormatter(std::string line_template, bool colour)
    : template_(std::move(line_template)), colour_(colour) {
  // A template naming an unknown field fails here, at set-up, rather than
  // on the first line written.
  format(LogRecord{LogLevel::Info, "logger", "check", {}}, 0);
}

std::string LogFormatter::format(const LogRecord& record, std::int64_t ms) const {
  std::string line;
  if (colour_) line += level_colour(record.level);
  // fmt throws when the template names a field other than ms, level, module or message; the
  // constructor relies on this for its check.
  line += fmt::format(fmt::runtime(template_), fmt::arg("ms", ms),
                      fmt::arg("level", log_level_name(record.level)),
                      fmt::arg("module", record.module), fmt::arg("message", record.message));
  std::string_view traceback = record.traceback;
  // Trailing breaks are dropped because the writer adds its own; otherwise a traceback would leave
  // blank lines in the log.
  while (!traceback.empty() && (traceback.back() == '\n' || traceback.back() == '\r'))
    traceback.remove_suffix(1);
  if (!traceback.empty()) {
    line += '\n';
    line += traceback;
  }
  if (colour_) line += "\x1b[0m";
  return line;
}

// Ignores case, so "warning" and "WARNING" give the same level; an unknown name gives nothing and
// the caller reports it.
std::optional<LogLevel> parse_log_level(std::string_view name) {
  const std::string n = lower(name);
  for (LogLevel level : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error,
                         LogLevel::Critical}) {
    if (n == lower(log_level_name(level))) return level;
  }
  return std::nullopt;
}

// --- folder and file ---------------------------------------------------------

fs::path get_log_dir() {
  fs::path dir = user_log_dir();
  fs::create_directories(dir);
  return dir;
}

std::optional<fs::path> get_log_fname() { return state().log_fname; }

std::string debug_log_name(std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  const auto since_epoch = now.time_since_epoch();
  const auto secs = duration_cast<seconds>(since_epoch);
  auto micros = duration_cast<microseconds>(since_epoch - secs).count();
  std::time_t t = static_cast<std::time_t>(secs.count());
  // The cast to seconds rounds toward zero: a quarter second before the epoch gives 0 s and
  // -250000 us, which becomes 750000 us with t = -1.
  if (micros < 0) {  // before 1970: keep the microseconds positive
    micros += 1'000'000;
    --t;
  }
  std::tm local{};
  ::localtime_r(&t, &local);
  std::string name =
      fmt::format("debug.{:04}-{:02}-{:02}_{:02}.{:02}.{:02}", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  // A time on a whole second gets no fraction: the name ends in "05.log", and one microsecond
  // later in "05.000001.log".
  if (micros != 0) name += fmt::format(".{:06}", micros);
  return name + ".log";
}

fs::path create_debug_log(const fs::path& folder) {
  return create_debug_log(folder, std::chrono::system_clock::now());
}

fs::path create_debug_log(const fs::path& folder, std::chrono::system_clock::time_point now) {
  // Prune first: every "*.log" below the folder older than a day.
  const auto cutoff = fs::file_time_type::clock::now() - kLogMaxAge;
  // Collected first and removed after the walk, so the folder is not changed under the iterator.
  std::vector<fs::path> old_logs;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(
           folder, fs::directory_options::skip_permission_denied)) {
    std::error_code ec;
    // The error code overloads let a file that vanishes during the walk be passed over instead of
    // ending the start with an exception.
    if (!entry.is_regular_file(ec)) continue;
    if (entry.path().extension() != ".log") continue;
    const auto changed = entry.last_write_time(ec);
    if (!ec && changed < cutoff) old_logs.push_back(entry.path());
  }
  for (const fs::path& old : old_logs) {
    std::error_code ec;  // another run may have pruned it already
    fs::remove(old, ec);
  }

  // Exclusive creation: a name already taken (two starts within the same
  // microsecond) moves on by a microsecond instead of replacing that log.
  for (;;) {
    const fs::path path = folder / debug_log_name(now);
    FilePtr file(std::fopen(path.c_str(), "wx"));
    // The file is closed again on return. Its existence alone reserves the name until
    // setup_logging opens it for writing.
    if (file) return path;
    const int err = errno;
    // Only a taken name is worth another try; any other error would keep coming back and the loop
    // would not end.
    if (err != EEXIST) {
      throw fs::filesystem_error("cannot create the log file", path,
                                 std::error_code(err, std::generic_category()));
    }
    now += std::chrono::microseconds(1);
  }
}

// --- set-up ------------------------------------------------------------------

bool setup_logging(std::string_view console_output, std::string_view console_level,
                   bool console_colour, const fs::path& log_file, std::string_view file_level,
                   bool file_colour, std::string_view line_template) {
  // Everything is built and checked in this local object, and the shared state and the sink change
  // only at the end. A failure on the way leaves an earlier logger installed. A bad template
  // throws here, before the log file is opened.
  auto outputs = std::make_shared<LogOutputs>();
  outputs->console_format = LogFormatter(std::string(line_template), console_colour);
  outputs->file_format = LogFormatter(std::string(line_template), file_colour);
  outputs->file_limit = state().file_limit;

  const std::string output_name = lower(console_output);
  if (output_name == "stdout") {
    outputs->console = stdout;
  } else if (output_name == "stderr") {
    outputs->console = stderr;
  } else {
    print_console_line(fmt::format("Failed to set console output: invalid output: '{}'", console_output));
    return false;
  }

  if (auto level = parse_log_level(console_level)) {
    outputs->console_level = *level;
  } else {
    print_console_line(fmt::format("Failed to set console log level: invalid level: '{}'", console_level));
    print_console_line(fmt::format("Unknown level: '{}'", console_level));
    return false;
  }

  outputs->file.reset(std::fopen(log_file.c_str(), "w"));
  if (!outputs->file) {
    // Saved at once, because a later library call may overwrite errno.
    const int err = errno;
    print_console_line(fmt::format("Failed to set up log file: {}: '{}'", std::strerror(err),
                           log_file.string()));
    return false;
  }

  if (auto level = parse_log_level(file_level)) {
    outputs->file_level = *level;
  } else {
    print_console_line(fmt::format("Failed to set log file log level: invalid level: '{}'", file_level));
    return false;
  }

  LoggerState& s = state();
  s.outputs = outputs;
  s.log_fname = log_file;
  s.sink_installed = true;
  // The sink's own shared_ptr keeps the outputs and their file open for as long as the sink
  // exists. The time is taken before write locks the outputs.
  set_log_sink([outputs](const LogRecord& record) { outputs->write(record, now_ms()); });
  // The lower level of the two, as a record wanted by either output has to get through: WARNING
  // for the console and DEBUG for the file give DEBUG.
  set_log_threshold(std::min(outputs->console_level, outputs->file_level));
  return true;
}

bool create_logger() {
  fs::path file;
  try {
    file = create_debug_log(get_log_dir());
  } catch (const fs::filesystem_error& e) {
    if (!is_permission_error(e.code())) throw;
    print_console_line("No permission to write to AppData.");
    return false;
  }
  if (!setup_logging("stdout", "WARNING", false, file, "DEBUG", false, DEFAULT_LOG_FORMAT)) {
    print_console_line("Failed to setup logging");
    return false;
  }
  QV_INFO("*** Quorvane Engine Version {} ***", VERSION);

  // Lines written before the logger existed (settings read at start-up)
  // follow the banner; the console showed their warnings already.
  LoggerState& s = state();
  for (const HeldLine& line : s.held) {
    // Each held line keeps the time it was logged, so times below the banner may be earlier than
    // the banner's own.
    s.outputs->write_to_file(LogRecord{line.level, line.module, line.message, line.traceback},
                             line.ms);
  }
  s.held.clear();

  touch_log();
  return true;
}

// Touches the file now and restarts the hour; without a log file it does nothing.
void touch_log() {
  LoggerState& s = state();
  if (!s.log_fname) return;
  touch_file(*s.log_fname);
  s.timer.arm(*s.log_fname, kTouchInterval);
}

void hold_early_log_lines() {
  LoggerState& s = state();
  s.sink_installed = true;
  set_log_sink([](const LogRecord& record) {
    LoggerState& st = state();
    const std::int64_t ms = now_ms();
    // Held whatever its level, because the file's level is not known yet; write_to_file applies it
    // when the lines are copied.
    if (st.held.size() < kMaxHeldLines) {
      st.held.push_back({record.level, std::string(record.module), std::string(record.message),
                         std::string(record.traceback), ms});
    }
    if (record.level >= LogLevel::Warning) write_line(stderr, LogFormatter().format(record, ms));
  });
}

// The order matters: the thread stops before the file name is dropped, open repeats are written
// while the file is open, and removing the sink and then resetting outputs gives up both
// references, which closes the file.
void shutdown_logging() {
  LoggerState& s = state();
  s.timer.stop();
  if (s.outputs) s.outputs->flush();
  if (s.sink_installed) set_log_sink({});
  s.sink_installed = false;
  s.outputs.reset();
  s.log_fname.reset();
  s.held.clear();
}

// setup_logging copies the value, so it has to be set before that call; 0 brings back the default
// rather than lifting the limit.
void set_log_file_limit(std::uint64_t bytes) { state().file_limit = bytes == 0 ? LOG_FILE_LIMIT : bytes; }

// An empty clock returns now_ms to the milliseconds since program start.
void set_log_clock(LogClock clock) {
  LoggerState& s = state();
  std::lock_guard lock(s.clock_mutex);
  s.clock = std::move(clock);
}

}  // namespace qv
