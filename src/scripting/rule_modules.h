#pragma once
// The rule modules that condition texts and project code name
// (rule_modules.cpp). Internal to src/scripting.

#include <pybind11/pybind11.h>

namespace qv::python {

// Adds `item_system`, `skill_system`, `item_funcs`, `unit_funcs`,
// `movement_funcs`, `utils`, `engine`, `cf`, `combat_calcs` and
// `combat_calcs_no_dynamic` as submodules, and `DB` and `RESOURCES` as
// attributes, of the module.
void bind_rule_modules(pybind11::module_& module);

}  // namespace qv::python
