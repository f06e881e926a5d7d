/*
 * Turns a caught Python exception into a ScriptError holding its message and its full traceback,
 * both formatted by Python's own traceback module.
 */
#include "scripting/python_error.h"

#include <string>

namespace py = pybind11;

namespace qv::python {

namespace {

std::string join_lines(const py::handle& lines) {
  std::string out;
  for (const py::handle line : lines) out += line.cast<std::string>();
  return out;
}

}  // namespace

ScriptError to_script_error(py::error_already_set& error) {
  try {
    const py::module_ traceback = py::module_::import("traceback");
    // A part can be a null object, which cannot be passed as an argument; None takes its place, as
    // for an exception without a traceback.
    const auto or_none = [](const py::object& part) { return part ? part : py::none(); };
    const py::object type = or_none(error.type());
    const py::object value = or_none(error.value());
    // A SyntaxError gives several lines here, so all are joined.
    std::string text = join_lines(traceback.attr("format_exception_only")(type, value));
    std::string trace = join_lines(traceback.attr("format_exception")(type, value, or_none(error.trace())));
    while (!text.empty() && text.back() == '\n') text.pop_back();
    while (!trace.empty() && trace.back() == '\n') trace.pop_back();
    return ScriptError(text, trace);
  } catch (const py::error_already_set&) {
    // Formatting itself failed: the plain description still says what happened.
    return ScriptError(error.what(), error.what());
  }
}

}  // namespace qv::python
