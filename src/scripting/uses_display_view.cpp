// The uses display record as Python components build it:
// quorvane.UsesDisplayConfig(get_curr_uses=None, delim="", get_max_uses=None,
// get_uses_color=None, unit=None, item=None), each function called with
// (unit, item) and giving a number, a text or None. Records add with "+"
// as in C++.

#include <pybind11/stl.h>

#include <optional>
#include <string>

#include "engine/component_system/uses_display_config.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "scripting/object_views.h"
#include "scripting/python_value.h"

namespace py = pybind11;

namespace qv::python {

namespace {

// None gives an empty function, so the record can tell "not supplied" from "supplied". Otherwise
// the closure holds a reference to the Python function and keeps it alive as long as any copy of
// the closure exists.
UsesDisplayConfig::Figure figure_of(const py::object& function) {
  if (function.is_none()) return nullptr;
  return [function](UnitObject* unit, ItemObject* item) -> std::optional<Value> {
    const py::object result = function(view_of(unit), view_of(item));
    // None from the script means no figure; it is caught before to_value so that it becomes an
    // empty optional and not a Value holding nothing.
    if (result.is_none()) return std::nullopt;
    return to_value(result);
  };
}

// Works like figure_of, but the answer passes through str(), so a result that is not a text is
// turned into one instead of being refused.
UsesDisplayConfig::ColorOf color_of(const py::object& function) {
  if (function.is_none()) return nullptr;
  return [function](UnitObject* unit, ItemObject* item) -> std::optional<std::string> {
    const py::object result = function(view_of(unit), view_of(item));
    if (result.is_none()) return std::nullopt;
    return py::str(result).cast<std::string>();
  };
}

}  // namespace

void bind_uses_display_config(py::module_& module) {
  py::class_<UsesDisplayConfig>(module, "UsesDisplayConfig",
                                "What an item row shows in its uses column; built by item_uses_display.")
      .def(py::init([](const py::object& curr, const py::object& delim, const py::object& max,
                       const py::object& color, UnitObject* unit, ItemObject* item) {
             UsesDisplayConfig config;
             config.get_curr_uses = figure_of(curr);
             // None leaves the delimiter unset; anything else must cast to a string or the
             // constructor raises.
             config.delim = delim.is_none() ? std::nullopt : std::optional<std::string>(delim.cast<std::string>());
             config.get_max_uses = figure_of(max);
             config.get_uses_color = color_of(color);
             // Unit and item are kept as plain pointers, so the record does not extend their
             // lives. Python's None arrives as a null pointer, and for the unit view_of turns that
             // back into None.
             config.unit = unit;
             config.item = item;
             return config;
           }),
           py::arg("get_curr_uses") = py::none(), py::arg("delim") = "", py::arg("get_max_uses") = py::none(),
           py::arg("get_uses_color") = py::none(), py::arg("unit") = py::none(), py::arg("item") = py::none())
      .def_readwrite("delim", &UsesDisplayConfig::delim)
      .def_property_readonly("unit", [](const UsesDisplayConfig& c) { return view_of(c.unit); })
      .def_property_readonly("item", [](const UsesDisplayConfig& c) { return view_of(c.item); })
      .def("get_uses", &UsesDisplayConfig::get_uses)
      .def("get_max", &UsesDisplayConfig::get_max)
      .def("get_color", &UsesDisplayConfig::get_color)
      .def("__add__", [](const UsesDisplayConfig& a, const UsesDisplayConfig& b) { return a + b; });
}

}  // namespace qv::python
