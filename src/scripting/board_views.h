#pragma once
// Python views of the game's target system, path system and board
// (board_views.cpp). Internal to src/scripting.

#include <pybind11/pybind11.h>

namespace qv::python {

// Binds the classes TargetSystem, PathSystem and GameBoard in the module.
void bind_board_views(pybind11::module_& module);

// A view of the game's current controller of that kind.
pybind11::object target_system_view();
pybind11::object path_system_view();
pybind11::object board_view();

}  // namespace qv::python
