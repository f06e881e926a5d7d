#pragma once
// ScriptWatchdog: the time budget of the scripts the engine runs for an
// event or an equation, and the way out of a script that does not return.
//
// A Scope on the main thread starts the clock; scopes nest and share the
// outermost one's clock, so an event's whole turn of commands (conditions,
// loops, code between commands) has one budget. A thread of the watchdog's
// own pokes the installed interrupter every tick while a scope is open (the
// interpreter's, see scripting/python_interrupt.h), which makes the main
// thread's script ask stop_reason() at its next step, a sleep included,
// and raise in the script's own code when the budget has run out or the
// player has asked to quit. The decision is always made on the main thread,
// so a poke that comes late hits nothing. Loops of the
// engine's own that run script lines call stop_reason() between lines.
//
// The budget is "QV_SCRIPT_TIME_LIMIT" seconds (a decimal number) when that
// environment variable is set, else DEFAULT_SCRIPT_BUDGET.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace qv {

inline constexpr std::chrono::milliseconds DEFAULT_SCRIPT_BUDGET{5000};

// What the watchdog's thread asks of the interpreter: that the main
// thread's script look at stop_reason() at its next step, a blocking call
// (a sleep) ending. Installed once by the interpreter, which lives as long
// as the process.
using ScriptInterrupter = void (*)();
void set_script_interrupter(ScriptInterrupter interrupter);

class ScriptWatchdog {
 public:
  // Whether the player asked to quit. The watchdog's thread asks with
  // `main_thread` false (look only); the main thread with true (it may
  // fetch the window's pending events first).
  using QuitProbe = std::function<bool(bool main_thread)>;

  using Clock = std::chrono::steady_clock;

  explicit ScriptWatchdog(std::chrono::milliseconds budget = budget_from_env());
  ~ScriptWatchdog();
  ScriptWatchdog(const ScriptWatchdog&) = delete;
  ScriptWatchdog& operator=(const ScriptWatchdog&) = delete;

  std::chrono::milliseconds budget() const { return std::chrono::milliseconds(budget_ms_.load()); }
  void set_budget(std::chrono::milliseconds budget) { budget_ms_ = budget.count(); }
  // Installed by the frame loop; none answers false.
  void set_quit_probe(QuitProbe probe);

  class Scope {
   public:
    explicit Scope(ScriptWatchdog& watchdog);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ScriptWatchdog& watchdog_;
  };

  // Who asks stop_reason(): the engine's own loops, or the interpreter's
  // handler, which is answered once and then again only after a second, so
  // that the engine's own Python that reports the failure is not stopped
  // in turn (a script that swallows its interruption gets it again).
  enum class Asker { engine, interpreter };
  // While it lives, the open scope's clock stands still: for the engine's
  // own one-time set-up that a script's first run happens to pay for.
  class Pause {
   public:
    explicit Pause(ScriptWatchdog& watchdog);
    ~Pause();
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;

   private:
    ScriptWatchdog& watchdog_;
    Clock::time_point start_;
  };

  // Main thread: why the open scope must stop now ("ran past its time
  // budget of 5 s", "was stopped: the game is closing"), or nothing.
  std::optional<std::string> stop_reason(Asker asker = Asker::engine);
  // Whether a script was stopped for a quit the player asked for since the
  // last clear; the frame loop then ends quietly instead of crashing.
  bool stopped_for_quit() const { return stopped_for_quit_; }
  void clear_stopped_for_quit() { stopped_for_quit_ = false; }

  // The budget of "QV_SCRIPT_TIME_LIMIT", or the default.
  static std::chrono::milliseconds budget_from_env();
  // "5 s", "0.5 s".
  static std::string budget_text(std::chrono::milliseconds budget);

 private:
  void start_thread();
  void run();
  bool quit_seen(bool main_thread);

  std::atomic<std::chrono::milliseconds::rep> budget_ms_;
  // Main thread only.
  int depth_ = 0;
  int paused_ = 0;
  // The open outermost scope's start (ticks of Clock), 0 when none.
  std::atomic<Clock::rep> open_since_{0};
  std::atomic<bool> poll_requested_{false};
  std::atomic<bool> quit_seen_{false};
  bool stopped_for_quit_ = false;
  // When the interpreter was last answered with a reason, in the open scope.
  Clock::rep answered_scope_ = 0;
  Clock::time_point answered_at_;

  std::mutex mutex_;
  std::condition_variable wake_;
  QuitProbe quit_probe_;
  bool stop_ = false;
  std::thread thread_;
};

// The program's watchdog, held among the core's seams (made when first
// asked for).
ScriptWatchdog& script_watchdog();

}  // namespace qv
