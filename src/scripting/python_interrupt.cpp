#include "scripting/python_interrupt.h"

#include <pthread.h>
#include <pybind11/eval.h>
#include <pybind11/pybind11.h>

#include <csignal>
#include <string>

#include "engine/core/script_watchdog.h"
#include "scripting/engine_module.h"

namespace py = pybind11;

namespace qv::python {
namespace {

constexpr int kSignal = SIGUSR1;

pthread_t g_main_thread;

// The signal's own action: trips the interpreter's handler, which runs on
// the main thread at the script's next step or as its sleep returns.
extern "C" void on_signal(int) { PyErr_SetInterruptEx(kSignal); }

// Tripping the handler from this thread would not make the main thread
// look at it soon: only a signal that reaches the main thread does.
void interrupt() { pthread_kill(g_main_thread, kSignal); }

}  // namespace

void install_script_interruption() {
  g_main_thread = pthread_self();
  const py::module_ engine = engine_module();
  py::dict globals;
  globals["__builtins__"] = py::module_::import("builtins");
  py::exec(R"PY(
class ScriptInterrupted(BaseException):
    """A script stopped by the engine: it ran past its time budget, or the
    game is closing."""
)PY",
           globals);
  const py::object interrupted = globals["ScriptInterrupted"];
  interrupted.attr("__module__") = kEngineModuleName;
  engine.attr("ScriptInterrupted") = interrupted;
  const py::cpp_function handler([interrupted](const py::object&, const py::object&) {
    if (std::optional<std::string> reason = script_watchdog().stop_reason(ScriptWatchdog::Asker::interpreter)) {
      PyErr_SetString(interrupted.ptr(), ("the script " + *reason).c_str());
      throw py::error_already_set();
    }
  });
  py::module_::import("signal").attr("signal")(kSignal, handler);
  // The interpreter's own action for the signal would make interrupted
  // system calls fail; this one restarts them (a sleep still ends early).
  struct sigaction action {};
  action.sa_handler = &on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_ONSTACK;
  sigaction(kSignal, &action, nullptr);
  set_script_interrupter(&interrupt);
}

void remove_script_interruption() { set_script_interrupter(nullptr); }

}  // namespace qv::python
