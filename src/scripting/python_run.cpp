/*
 * Runs or evaluates text in the dictionary of `__main__`, so names set by one call are there for
 * the next. evaluate_python also turns the result into a Value, inside the same try block, so
 * errors raised while converting become ScriptErrors too.
 */
#include "scripting/python_run.h"

#include <pybind11/eval.h>
#include <pybind11/pybind11.h>

#include <stdexcept>

#include "scripting/interpreter.h"
#include "scripting/python_error.h"
#include "scripting/python_value.h"

namespace py = pybind11;

namespace qv {

namespace {

py::dict main_namespace() { return py::module_::import("__main__").attr("__dict__"); }

}  // namespace

void run_python(const std::string& statements) {
  Interpreter::require_main_thread();
  try {
    py::exec(statements, main_namespace());
  } catch (py::error_already_set& error) {
    throw python::to_script_error(error);
  }
}

Value evaluate_python(const std::string& expression) {
  Interpreter::require_main_thread();
  try {
    const py::object result = py::eval(expression, main_namespace());
    return python::to_value(result);
  } catch (py::error_already_set& error) {
    throw python::to_script_error(error);
  } catch (const std::invalid_argument& error) {
    // This comes from to_value refusing the result, with no Python traceback, so the message fills
    // both texts.
    throw ScriptError(error.what(), error.what());
  }
}

}  // namespace qv
