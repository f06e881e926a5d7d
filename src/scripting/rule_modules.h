#pragma once
// The rule modules that condition texts and project code name
// (rule_modules.cpp). Internal to src/scripting.

#include <pybind11/pybind11.h>

namespace qv::python {

// Each adds one submodule of that name to the module: `item_system`,
// `skill_system`, `item_funcs`, `unit_funcs`, `movement_funcs`.
void bind_item_system(pybind11::module_& parent);
void bind_skill_system(pybind11::module_& parent);
void bind_item_funcs(pybind11::module_& parent);
void bind_unit_funcs(pybind11::module_& parent);
void bind_movement_funcs(pybind11::module_& parent);

// The other rule modules, in files of their own:
// `utils` (utils_module.cpp).
void bind_utils_module(pybind11::module_& parent);
// `str_utils`, the text utilities alone (utils_module.cpp).
void bind_str_utils_module(pybind11::module_& parent);
// Makes the engine's ValueError a Python ValueError wherever it is raised
// (utils_module.cpp).
void register_value_error_translator();
// `engine`, the platform layer (platform_module.cpp).
void bind_platform_module(pybind11::module_& parent);
// Its surfaces, surface operations and raw events (surface_views.cpp).
void bind_surface_operations(pybind11::module_& engine_module);
// `cf`, the settings (settings_module.cpp).
void bind_settings_module(pybind11::module_& parent);
// `RECORDS`, the cross-save records (records_module.cpp).
void bind_records_module(pybind11::module_& parent);
// `DB` and `RESOURCES`, catalog by catalog (catalog_views.cpp).
void bind_catalog_views(pybind11::module_& parent);
// `combat_calcs` and `combat_calcs_no_dynamic` (combat_calcs_module.cpp).
void bind_combat_calcs_modules(pybind11::module_& parent);

}  // namespace qv::python
