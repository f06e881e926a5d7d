#include "scripting/custom_components.h"

#include <pybind11/pybind11.h>

#include <cstdio>
#include <system_error>

#include "data/database/component_registry.h"
#include "scripting/interpreter.h"
#include "scripting/python_error.h"
#include "scripting/script_component_class.h"
#include "utilities/errors.h"
#include "utilities/logging.h"

namespace py = pybind11;

namespace qv {

namespace {

constexpr const char* kModuleName = "custom_components";

void forget_module(const py::dict& modules) {
  std::vector<py::object> names;
  for (const auto& [name, module] : modules) {
    const std::string text = name.cast<std::string>();
    if (text == kModuleName || text.starts_with(std::string(kModuleName) + "."))
      names.push_back(py::reinterpret_borrow<py::object>(name));
  }
  for (const py::object& name : names) PyDict_DelItem(modules.ptr(), name.ptr());
}

// Runs the entry file as the package "custom_components"; the package stays
// registered in sys.modules when it succeeds.
void run_module(const std::filesystem::path& entry) {
  const py::module_ util = py::module_::import("importlib.util");
  const py::dict modules = py::module_::import("sys").attr("modules");
  forget_module(modules);
  py::list search_locations;
  search_locations.append(entry.parent_path().string());
  const py::object spec = util.attr("spec_from_file_location")(kModuleName, entry.string(),
                                                               py::arg("submodule_search_locations") = search_locations);
  const py::object module = util.attr("module_from_spec")(spec);
  modules[kModuleName] = module;
  try {
    spec.attr("loader").attr("exec_module")(module);
  } catch (...) {
    forget_module(modules);
    throw;
  }
}

[[noreturn]] void fail(const std::string& trace) {
  const std::string message = "Failed to import custom components: " + trace;
  log_message(LogLevel::Error, "custom_components", message, trace);
  throw CustomComponentsException(message);
}

}  // namespace

std::optional<std::filesystem::path> load_custom_components(const std::optional<std::filesystem::path>& folder,
                                                            const std::optional<std::filesystem::path>& loaded_path) {
  std::error_code error;
  if (!folder || !std::filesystem::is_regular_file(*folder / "__init__.py", error)) {
    if (Interpreter::running()) {
      get_item_components().clear_script_classes();
      get_skill_components().clear_script_classes();
    }
    return std::nullopt;
  }
  const std::filesystem::path entry = *folder / "__init__.py";
  if (loaded_path && *loaded_path == entry) return loaded_path;

  Interpreter::require_main_thread();
  std::fputs("Importing Custom Components\n", stdout);
  std::fflush(stdout);
  try {
    const py::set known_items = python::current_script_classes(ComponentFamily::Item);
    const py::set known_skills = python::current_script_classes(ComponentFamily::Skill);
    run_module(entry);
    auto item_classes = python::collect_script_classes(ComponentFamily::Item, known_items);
    auto skill_classes = python::collect_script_classes(ComponentFamily::Skill, known_skills);
    get_item_components().set_script_classes(std::move(item_classes));
    get_skill_components().set_script_classes(std::move(skill_classes));
  } catch (py::error_already_set& python_error) {
    fail(python::to_script_error(python_error).traceback());
  } catch (const std::invalid_argument& bad_class) {
    fail(bad_class.what());
  }
  return entry;
}

}  // namespace qv
