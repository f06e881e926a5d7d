#include "scripting/custom_components.h"

#include <fmt/format.h>
#include <pybind11/pybind11.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "data/database/component_registry.h"
#include "data/resources/resource_seams.h"
#include "scripting/interpreter.h"
#include "scripting/python_compile.h"
#include "scripting/python_error.h"
#include "scripting/script_component_class.h"

namespace py = pybind11;

namespace qv {

namespace {

constexpr const char* kModuleName = "custom_components";

// Drops the package and its sub-modules from sys.modules.
void forget_module(const py::dict& modules) {
  std::vector<py::object> names;
  for (const auto& [name, module] : modules) {
    const std::string text = name.cast<std::string>();
    if (text == kModuleName || text.starts_with(std::string(kModuleName) + "."))
      names.push_back(py::reinterpret_borrow<py::object>(name));
  }
  for (const py::object& name : names) PyDict_DelItem(modules.ptr(), name.ptr());
}

void run_module(const std::filesystem::path& entry) {
  // The import machinery every interpreter loads at its start offers the
  // functions importlib.util re-exports; importing importlib.util would
  // also import importlib, warnings and contextlib for nothing.
  const py::module_ bootstrap = py::module_::import("_frozen_importlib");
  const py::module_ bootstrap_external = py::module_::import("_frozen_importlib_external");
  const py::dict modules = py::module_::import("sys").attr("modules");
  forget_module(modules);
  py::list search_locations;
  search_locations.append(entry.parent_path().string());
  const py::object spec = bootstrap_external.attr("spec_from_file_location")(
      kModuleName, entry.string(), py::arg("submodule_search_locations") = search_locations);
  // The package's own file, when not read from cached bytecode, is
  // compiled without compile(); its sub-modules import as any module does.
  spec.attr("loader").attr("source_to_code") = py::cpp_function([](const py::bytes& source, const py::object& path) {
    return python::compile_source(source, path, Py_file_input);
  });
  const py::object module = bootstrap.attr("module_from_spec")(spec);
  modules[kModuleName] = module;
  try {
    spec.attr("loader").attr("exec_module")(module);
  } catch (...) {
    forget_module(modules);
    throw;
  }
}

}  // namespace

void run_custom_component_module(const std::filesystem::path& entry_file) {
  Interpreter::require_main_thread();
  try {
    // Classes of a module that ran before (another project's) stay alive in
    // Python; only the classes this run defines are registered.
    const py::set known_items = python::current_script_classes(ComponentFamily::Item);
    const py::set known_skills = python::current_script_classes(ComponentFamily::Skill);
    run_module(entry_file);
    auto item_classes = python::collect_script_classes(ComponentFamily::Item, known_items);
    auto skill_classes = python::collect_script_classes(ComponentFamily::Skill, known_skills);
    get_item_components().set_script_classes(std::move(item_classes));
    get_skill_components().set_script_classes(std::move(skill_classes));
  } catch (py::error_already_set& error) {
    throw std::runtime_error(fmt::format("{}: {}", entry_file.string(), python::to_script_error(error).traceback()));
  } catch (const std::exception& error) {
    // A component class whose attributes cannot be read.
    throw std::runtime_error(fmt::format("{}: {}", entry_file.string(), error.what()));
  }
}

void install_component_module_runner(ResourceSeams& seams) {
  seams.component_module_runner = &run_custom_component_module;
}

}  // namespace qv
