#pragma once
// The module "quorvane.conditions" (python_conditions.h), made on first
// use: its `get_context` builds the name table of conditions and scripts.
// Internal to src/scripting.

#include <pybind11/pybind11.h>

namespace qv::python {

pybind11::object conditions_module();

}  // namespace qv::python
