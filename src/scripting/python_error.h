#pragma once
// Turning a Python exception into a ScriptError. Internal to src/scripting.

#include <pybind11/pybind11.h>

#include "utilities/script_error.h"

namespace qv::python {

// The error's text ("RuntimeError: boom") and its formatted traceback.
ScriptError to_script_error(pybind11::error_already_set& error);

}  // namespace qv::python
