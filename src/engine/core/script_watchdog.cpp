#include "engine/core/script_watchdog.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "engine/core/core_seams.h"

namespace qv {
namespace {

constexpr std::chrono::milliseconds kTick{100};
// A script that still runs this long after the player asked to quit has
// ignored its interruption: the program ends without it.
constexpr std::chrono::seconds kQuitGrace{3};

std::atomic<ScriptInterrupter> g_interrupter{nullptr};

constexpr std::chrono::seconds kAnswerAgain{1};

// The steady clock read coarsely (it lags by a scheduler tick at most).
ScriptWatchdog::Clock::time_point coarse_now() {
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) return ScriptWatchdog::Clock::now();
  return ScriptWatchdog::Clock::time_point(std::chrono::duration_cast<ScriptWatchdog::Clock::duration>(
      std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec)));
}

void interrupt() {
  if (const ScriptInterrupter interrupter = g_interrupter.load()) interrupter();
}

}  // namespace

void set_script_interrupter(ScriptInterrupter interrupter) { g_interrupter = interrupter; }

ScriptWatchdog::ScriptWatchdog(std::chrono::milliseconds budget) : budget_ms_(budget.count()) {}

ScriptWatchdog::~ScriptWatchdog() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void ScriptWatchdog::set_quit_probe(QuitProbe probe) {
  std::lock_guard lock(mutex_);
  quit_probe_ = std::move(probe);
}

ScriptWatchdog::Scope::Scope(ScriptWatchdog& watchdog) : watchdog_(watchdog) {
  if (watchdog_.depth_++ > 0) return;
  // A scope opens for every equation call: the coarse clock (a few
  // milliseconds behind at most, so the budget only ever ends early by that)
  // and a release store keep the opening cheap.
  watchdog_.open_since_.store(coarse_now().time_since_epoch().count(), std::memory_order_release);
  watchdog_.start_thread();
}

ScriptWatchdog::Scope::~Scope() {
  if (--watchdog_.depth_ == 0) watchdog_.open_since_.store(0, std::memory_order_release);
}

ScriptWatchdog::Pause::Pause(ScriptWatchdog& watchdog) : watchdog_(watchdog), start_(Clock::now()) {
  ++watchdog_.paused_;
}

ScriptWatchdog::Pause::~Pause() {
  --watchdog_.paused_;
  const Clock::rep since = watchdog_.open_since_;
  if (since != 0) watchdog_.open_since_ = since + (Clock::now() - start_).count();
}

void ScriptWatchdog::start_thread() {
  if (thread_.joinable()) return;
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    // No thread to be had: the engine's own checks between lines still
    // hold the budget.
  }
}

bool ScriptWatchdog::quit_seen(bool main_thread) {
  if (quit_seen_) return true;
  QuitProbe probe;
  {
    std::lock_guard lock(mutex_);
    probe = quit_probe_;
  }
  if (probe && probe(main_thread)) quit_seen_ = true;
  return quit_seen_;
}

std::optional<std::string> ScriptWatchdog::stop_reason(Asker asker) {
  if (depth_ == 0 || paused_ > 0) return std::nullopt;
  const Clock::rep since = open_since_;
  const Clock::time_point now = Clock::now();
  if (poll_requested_.exchange(false)) quit_seen(true);
  std::optional<std::string> reason;
  if (quit_seen_) {
    stopped_for_quit_ = true;
    reason = "was stopped: the game is closing";
  } else if (since != 0 && now - Clock::time_point(Clock::duration(since)) >= budget()) {
    reason = fmt::format("ran past its time budget of {}", budget_text(budget()));
  }
  if (reason && asker == Asker::interpreter) {
    if (answered_scope_ == since && now - answered_at_ < kAnswerAgain) return std::nullopt;
    answered_scope_ = since;
    answered_at_ = now;
  }
  return reason;
}

void ScriptWatchdog::run() {
  std::unique_lock lock(mutex_);
  Clock::rep quit_scope = 0;
  Clock::time_point quit_since;
  while (!stop_) {
    wake_.wait_for(lock, kTick, [this] { return stop_; });
    if (stop_) break;
    const Clock::rep since = open_since_;
    if (since == 0) continue;
    const Clock::time_point now = Clock::now();
    // A scope as short as a frame's events is never disturbed.
    if (now - Clock::time_point(Clock::duration(since)) < kTick) continue;
    lock.unlock();
    const bool quit = quit_seen(false);
    poll_requested_ = true;
    interrupt();
    if (quit) {
      if (quit_scope != since) {
        quit_scope = since;
        quit_since = now;
      } else if (now - quit_since >= kQuitGrace) {
        std::fputs("A script did not stop when the game was closed; the program ends without it.\n", stderr);
        std::_Exit(0);
      }
    }
    lock.lock();
  }
}

std::chrono::milliseconds ScriptWatchdog::budget_from_env() {
  const char* text = std::getenv("QV_SCRIPT_TIME_LIMIT");
  if (!text || !*text) return DEFAULT_SCRIPT_BUDGET;
  char* end = nullptr;
  const double seconds = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(seconds > 0.0) || seconds > 86400.0) return DEFAULT_SCRIPT_BUDGET;
  return std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000.0 + 0.5));
}

std::string ScriptWatchdog::budget_text(std::chrono::milliseconds budget) {
  return fmt::format("{:g} s", static_cast<double>(budget.count()) / 1000.0);
}

ScriptWatchdog& script_watchdog() {
  std::shared_ptr<ScriptWatchdog>& watchdog = core_seams().script_watchdog;
  if (!watchdog) watchdog = std::make_shared<ScriptWatchdog>();
  return *watchdog;
}

}  // namespace qv
