/*
 * Gives Python scripts dict-like access to the game's and the level's variables. A view holds just
 * a function that returns the store, so each operation asks the game for the store again. Single
 * reads by name go through entry_view, which hands out a live proxy for a dict or list.
 * Whole-store reads such as values, items, copy and comparison work on a detached plain copy
 * instead.
 */
#include "scripting/vars_view.h"

#include <pybind11/stl.h>

#include <string>
#include <vector>

#include "engine/game/game_state.h"
#include "scripting/python_value.h"
#include "scripting/value_proxy.h"
#include "utilities/primitive_counter.h"

namespace py = pybind11;

namespace qv::python {

namespace {

PrimitiveCounter& game_vars_store() { return game().game_vars; }
PrimitiveCounter& level_vars_store() { return game().level_vars; }

// The stored value of `key`, to change in place, or null when absent. The
// store itself is not const (the game's own member), so the value it holds
// may be changed through the entry it shows.
Value* find_for_change(PrimitiveCounter& store, const std::string& key) {
  // Keys that are not strings are passed over, as as_string is asked only after is_string.
  for (const auto& entry : store)
    if (entry.first.is_string() && entry.first.as_string() == key) return const_cast<Value*>(&entry.second);
  return nullptr;
}

// A dict or list stored under `key` as a live proxy, else the plain value.
py::object entry_view(VarsView::Store store, const std::string& key, const Value& value) {
  // Captures the store function and the name, not the store or the value, so a kept proxy searches
  // again at each access. The flag is ignored because reads and changes get the same pointer.
  const ValueProxy::Root root = [store, key](bool) { return find_for_change(store(), key); };
  // The path is empty because the stored entry itself is the proxy's root.
  return ValueProxy::view(root, {}, value);
}

py::dict plain_copy(const PrimitiveCounter& store) {
  py::dict out;
  for (const auto& [key, value] : store) out[to_python(key)] = to_python(value);
  return out;
}

// Used for writes and deletes, where a key that is not a string raises KeyError: 5 gives the text
// "5". Reads are lenient instead: view[5] is 0 and 5 in view is False.
std::string key_of(const py::handle& key) {
  if (!py::isinstance<py::str>(key)) throw py::key_error(py::repr(key).cast<std::string>());
  return key.cast<std::string>();
}

}  // namespace

py::object VarsView::get_item(const std::string& key) const {
  const PrimitiveCounter& vars = store();
  // The 0 is only answered, not stored, so the name stays absent afterwards.
  if (!vars.contains(key)) return py::int_(0);
  return entry_view(store_, key, vars.get(key));
}

py::object VarsView::get(const std::string& key, const py::object& fallback) const {
  const PrimitiveCounter& vars = store();
  if (!vars.contains(key)) return fallback;
  return entry_view(store_, key, vars.get(key));
}

void bind_vars_view(py::module_& module) {
  py::class_<VarsView>(module, "VarsView",
                       "The game's or the level's variables: plain values by name; an absent name reads as 0.")
      .def("__getitem__", [](const VarsView& v, const py::handle& key) {
        return py::isinstance<py::str>(key) ? v.get_item(key.cast<std::string>()) : py::object(py::int_(0));
      })
      .def("__setitem__",
           [](const VarsView& v, const py::handle& key, const py::handle& value) {
             // Both conversions finish before set is entered, so a bad key or value leaves the
             // store as it was.
             v.store().set(key_of(key), to_value(value));
           })
      .def("__delitem__", [](const VarsView& v, const py::handle& key) {
        const std::string name = key_of(key);
        if (!v.store().contains(name)) throw py::key_error(name);
        v.store().pop(name);
      })
      .def("__contains__",
           [](const VarsView& v, const py::handle& key) {
             return py::isinstance<py::str>(key) && v.store().contains(key.cast<std::string>());
           })
      .def("__len__", [](const VarsView& v) { return v.store().size(); })
      .def("__iter__", [](const VarsView& v) { return py::iter(py::cast(v.store().keys())); })
      .def("__bool__", [](const VarsView& v) { return !v.store().empty(); })
      .def("__repr__", [](const VarsView& v) { return py::repr(plain_copy(v.store())); })
      .def("__eq__", [](const VarsView& v, const py::object& other) {
        // Another view is copied to a dict first, so two views, or a view and a dict, compare by
        // content.
        return plain_copy(v.store()).equal(py::isinstance<VarsView>(other) ? py::object(plain_copy(other.cast<const VarsView&>().store())) : other);
      })
      .def("get", &VarsView::get, py::arg("key"), py::arg("default") = py::none())
      .def(
          "pop",
          [](const VarsView& v, const std::string& key, const py::object& fallback) -> py::object {
            if (!v.store().contains(key)) {
              // Ellipsis marks a call without a default, which leaves None usable as one: pop("x")
              // raises KeyError for an absent name, pop("x", None) returns None.
              if (fallback.is(py::ellipsis())) throw py::key_error(key);
              return fallback;
            }
            return to_python(v.store().pop(key));
          },
          py::arg("key"), py::arg("default") = py::ellipsis())
      .def("keys", [](const VarsView& v) { return v.store().keys(); })
      .def("values", [](const VarsView& v) { return plain_copy(v.store()).attr("values")(); })
      .def("items", [](const VarsView& v) { return plain_copy(v.store()).attr("items")(); })
      .def("copy", [](const VarsView& v) { return plain_copy(v.store()); })
      .def("clear", [](const VarsView& v) { v.store().clear(); })
      .def("update", [](const VarsView& v, const py::dict& values) {
        // Pairs are stored one by one, so when a later pair raises, the earlier ones stay set.
        for (const auto& [key, value] : values) v.store().set(key_of(key), to_value(value));
      });
  // Equality follows contents that change, so views are unhashable, as dicts are.
  module.attr("VarsView").attr("__hash__") = py::none();
}

// The cast needs the class registered, so bind_vars_view must have run first.
py::object game_vars_view() { return py::cast(VarsView(&game_vars_store)); }
py::object level_vars_view() { return py::cast(VarsView(&level_vars_store)); }

}  // namespace qv::python
