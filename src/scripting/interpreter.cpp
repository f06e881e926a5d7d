#include "scripting/interpreter.h"

#include <pybind11/embed.h>

#include <stdexcept>
#include <thread>

#include "scripting/engine_module.h"
#include "scripting/python_int_limit.h"
#include "scripting/python_interrupt.h"

namespace py = pybind11;

namespace qv {

namespace {

bool g_running = false;
bool g_started = false;
std::thread::id g_main_thread;

}  // namespace

struct Interpreter::Impl {
  // Python's own signal handlers stay off: the engine's window owns Ctrl+C.
  py::scoped_interpreter interpreter{false};
};

Interpreter::Interpreter() {
  // Objects of a finished interpreter may still be referenced (by records
  // that outlive it), so CPython is never started a second time.
  if (g_started) throw std::logic_error("the Python interpreter was started already");
  impl_ = std::make_unique<Impl>();
  g_started = true;
  g_running = true;
  g_main_thread = std::this_thread::get_id();
  python::install_engine_module();
  // A script that runs away is stopped, and one operation cannot make an
  // integer that takes minutes.
  python::install_script_interruption();
  python::install_int_limit();
}

Interpreter::~Interpreter() {
  // Script component classes that outlive this (in the registries or in
  // database records) drop their Python references unseen; see
  // ScriptComponentClass.
  python::remove_script_interruption();
  impl_.reset();
  g_running = false;
}

bool Interpreter::running() { return g_running; }

Interpreter& program_interpreter() {
  static Interpreter interpreter;
  return interpreter;
}

void Interpreter::require_main_thread() {
  if (!g_running) throw std::logic_error("no Python interpreter is running");
  if (std::this_thread::get_id() != g_main_thread)
    throw std::logic_error("Python code may run on the main thread only");
}

}  // namespace qv
