#include "scripting/interpreter.h"

#include <pybind11/embed.h>

#include <stdexcept>
#include <thread>

#include "data/database/component_registry.h"
#include "scripting/engine_module.h"

namespace py = pybind11;

namespace qv {

namespace {

bool g_running = false;
std::thread::id g_main_thread;

}  // namespace

struct Interpreter::Impl {
  // Python's own signal handlers stay off: the engine's window owns Ctrl+C.
  py::scoped_interpreter interpreter{false};
};

Interpreter::Interpreter() {
  if (g_running) throw std::logic_error("the Python interpreter is already running");
  impl_ = std::make_unique<Impl>();
  g_running = true;
  g_main_thread = std::this_thread::get_id();
  python::install_engine_module();
}

Interpreter::~Interpreter() {
  // Script classes hold Python objects: they leave the registries while
  // Python still runs.
  get_item_components().clear_script_classes();
  get_skill_components().clear_script_classes();
  impl_.reset();
  g_running = false;
}

bool Interpreter::running() { return g_running; }

void Interpreter::require_main_thread() {
  if (!g_running) throw std::logic_error("no Python interpreter is running");
  if (std::this_thread::get_id() != g_main_thread)
    throw std::logic_error("Python code may run on the main thread only");
}

}  // namespace qv
