#pragma once
// The engine's script module, "quorvane", that a project's Python code
// imports. It offers the component bases `Component`, `ItemComponent` and
// `SkillComponent`, the enumerations `ComponentType`, `ItemTags` and
// `SkillTags` (README.md documents them for game authors), and the classes
// of the run-time objects' views (object_views.h). Internal to
// src/scripting.

#include <pybind11/pybind11.h>

namespace qv::python {

inline constexpr const char* kEngineModuleName = "quorvane";

// Builds the module and registers it in sys.modules; the Interpreter calls
// it once after starting.
void install_engine_module();

// The installed module.
pybind11::module_ engine_module();

// Reaches `part.name` of the module, binding that submodule now if it is
// not bound yet (its modules of functions are bound at their first use).
// C++ that casts a class such a part registers calls it first.
void bind_part(const char* part, const char* name);

}  // namespace qv::python
