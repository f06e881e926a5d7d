// `cf`: the player's settings as condition texts and project code read
// them. `cf.SETTINGS` is a live mapping over the program's settings (a
// write reaches the file at the next save); `base_config()` and
// `read_config_file()` answer fresh dicts in file order; `save_config`,
// `save_settings` and `text_speed_options` are the engine's own.
// `cf.get(key)` and `cf.contains(key)` read one setting by name.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <filesystem>
#include <string>

#include "engine/core/settings.h"
#include "scripting/python_value.h"
#include "scripting/rule_modules.h"

namespace py = pybind11;

namespace qv::python {

namespace {

struct SettingsView {};

py::dict dict_of(const Settings& settings) {
  py::dict out;
  for (const auto& [key, value] : settings.entries()) out[py::str(key)] = to_python(value);
  return out;
}

Settings settings_of(const py::handle& object) {
  if (py::isinstance<SettingsView>(object)) return settings();
  Settings out = base_config();
  for (const auto& [key, value] : py::reinterpret_borrow<py::dict>(object))
    out.set_value(key.cast<std::string>(), to_value(value));
  return out;
}

}  // namespace

void bind_settings_module(py::module_& parent) {
  py::module_ cf = parent.def_submodule("cf", "The settings.");
  using Self = const SettingsView&;
  py::class_<SettingsView>(cf, "SettingsView", "The program's settings, by key, in file order.")
      .def("__getitem__",
           [](Self, const std::string& key) {
             if (!settings().contains(key)) throw py::key_error(key);
             return to_python(settings().value_of(key));
           })
      .def("__setitem__",
           [](Self, const std::string& key, const py::handle& value) { settings().set_value(key, to_value(value)); })
      .def("__contains__", [](Self, const std::string& key) { return settings().contains(key); })
      .def("__len__", [](Self) { return settings().size(); })
      .def("__iter__", [](Self) { return py::iter(dict_of(settings())); })
      .def(
          "get",
          [](Self, const std::string& key, const py::object& fallback) {
            return settings().contains(key) ? to_python(settings().value_of(key)) : fallback;
          },
          py::arg("key"), py::arg("fallback") = py::none())
      .def("keys", [](Self) { return dict_of(settings()).attr("keys")(); })
      .def("values", [](Self) { return dict_of(settings()).attr("values")(); })
      .def("items", [](Self) { return dict_of(settings()).attr("items")(); });
  cf.attr("SETTINGS") = py::cast(SettingsView{});
  cf.def("get", [](const std::string& key) { return to_python(settings().value_of(key)); });
  cf.def("contains", [](const std::string& key) { return settings().contains(key); });
  cf.def("base_config", [] { return dict_of(base_config()); });
  cf.def("read_config_file", [] { return dict_of(read_config_file()); });
  cf.def("save_config", [](const py::handle& values, const std::string& path) {
    save_config(settings_of(values), std::filesystem::path(path));
  });
  cf.def("save_settings", &save_settings);
  py::list speeds;
  for (const std::int64_t speed : text_speed_options) speeds.append(speed);
  cf.attr("text_speed_options") = speeds;
}

}  // namespace qv::python
