#pragma once
// The presentation modules of code-flavoured event scripts
// (presentation_modules.cpp). Internal to src/scripting.

#include <pybind11/pybind11.h>

namespace qv::python {

// Each adds one submodule of that name to the module: `background`,
// `image_mods`, `dialog`.
void bind_background_module(pybind11::module_& parent);
void bind_image_mods_module(pybind11::module_& parent);
void bind_dialog_module(pybind11::module_& parent);

}  // namespace qv::python
