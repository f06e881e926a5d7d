/*
 * Gives Python live access to a nested dict or list that stays inside an engine object. A proxy
 * holds no pointer to the data, just a root callback and the path of keys leading down from it,
 * and resolve walks that path again for every operation. Reading a nested container yields another
 * proxy with a longer path, while a scalar comes back as a plain Python value. Whole-container
 * operations such as iteration and comparison work on a detached copy.
 */
#include "scripting/value_proxy.h"

#include <fmt/format.h>

#include <string>

#include "scripting/python_value.h"

namespace py = pybind11;

namespace qv::python {

namespace {

bool is_container(const Value& value) { return value.is_dict() || value.is_list(); }

}  // namespace

// The flag tells the root callback whether the caller means to modify. Any step may have vanished
// since the proxy was made, which raises KeyError. The reference is good for the current operation
// only and must not be stored.
Value& ValueProxy::resolve(bool for_change) const {
  Value* at = root_(for_change);
  if (!at) throw py::key_error("the value's owner no longer holds it");
  for (const Value& key : path_) {
    Value* next = nullptr;
    if (at->is_dict()) {
      next = at->find(key);
    } else if (at->is_list() && key.is_int()) {
      // The path records positions, not identities: after item 0 is deleted, a proxy made for
      // index 1 shows the element that used to be at 2.
      const std::int64_t index = key.as_int();
      if (index >= 0 && static_cast<std::size_t>(index) < at->items().size()) next = &at->items()[index];
    }
    if (!next) throw py::key_error(fmt::format("the value at {} is gone", key.repr()));
    at = next;
  }
  return *at;
}

// Follows Python's rules: with three items, -1 becomes 2, while -4 becomes -1 and raises
// IndexError. Bools are refused explicitly because Python counts them as ints.
std::size_t ValueProxy::list_index(const Value& list, const py::handle& key) const {
  if (!py::isinstance<py::int_>(key) || py::isinstance<py::bool_>(key))
    throw py::type_error("list indices must be integers");
  const auto size = static_cast<std::int64_t>(list.items().size());
  std::int64_t index = key.cast<std::int64_t>();
  if (index < 0) index += size;
  if (index < 0 || index >= size) throw py::index_error("list index out of range");
  return static_cast<std::size_t>(index);
}

// The one place that decides between a proxy and a plain value, so get_item and get treat nested
// containers alike.
py::object ValueProxy::view(const Root& root, std::vector<Value> path, const Value& value) {
  if (!is_container(value)) return to_python(value);
  return py::cast(ValueProxy(root, std::move(path)));
}

py::object ValueProxy::get_item(const py::handle& key) const {
  const Value& current = resolve(false);
  std::vector<Value> path = path_;
  if (current.is_list()) {
    const std::size_t index = list_index(current, key);
    // The index is stored after normalising, because resolve accepts no negative ones.
    path.emplace_back(static_cast<std::int64_t>(index));
    return view(root_, std::move(path), current.items()[index]);
  }
  const Value key_value = to_value(key);
  const Value* found = current.is_dict() ? current.find(key_value) : nullptr;
  if (!found) throw py::key_error(py::repr(key).cast<std::string>());
  path.push_back(key_value);
  return view(root_, std::move(path), *found);
}

void ValueProxy::set_item(const py::handle& key, const py::handle& value) const {
  // Converted before the root is asked for a change, so a value that cannot be converted fails
  // without touching the owner.
  Value converted = to_value(value);
  Value& current = resolve(true);
  if (current.is_list()) {
    current.items()[list_index(current, key)] = std::move(converted);
    return;
  }
  current.set_item(to_value(key), std::move(converted));
}

void ValueProxy::del_item(const py::handle& key) const {
  Value& current = resolve(true);
  if (current.is_list()) {
    auto& items = current.items();
    // Later items move down by one, so proxies whose paths lead through them now point at their
    // neighbours.
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(list_index(current, key)));
    return;
  }
  if (!current.erase(to_value(key))) throw py::key_error(py::repr(key).cast<std::string>());
}

bool ValueProxy::contains(const py::handle& key) const {
  const Value& current = resolve(false);
  const Value key_value = to_value(key);
  // As in Python, a dict is searched by key and a list by element, the latter one item at a time.
  if (current.is_dict()) return current.find(key_value) != nullptr;
  for (const Value& item : current.items())
    if (item == key_value) return true;
  return false;
}

py::object ValueProxy::get(const py::handle& key, const py::object& fallback) const {
  const Value& current = resolve(false);
  // The texts here and in append copy Python's own, since a single proxy class stands for both
  // dict and list.
  if (!current.is_dict()) throw py::attribute_error("'list' object has no attribute 'get'");
  const Value key_value = to_value(key);
  const Value* found = current.find(key_value);
  if (!found) return fallback;
  std::vector<Value> path = path_;
  path.push_back(key_value);
  return view(root_, std::move(path), *found);
}

void ValueProxy::append(const py::handle& value) const {
  Value converted = to_value(value);
  Value& current = resolve(true);
  if (!current.is_list()) throw py::attribute_error("'dict' object has no attribute 'append'");
  current.push_back(std::move(converted));
}

// Later changes to the copy do not reach the engine. Since __iter__, values and items use it,
// nested containers met in a loop are plain copies too; to modify one, fetch it by key or index.
py::object ValueProxy::copy() const { return to_python(resolve(false)); }

void bind_value_proxy(py::module_& module) {
  py::class_<ValueProxy>(module, "ValueProxy",
                         "A live view of a dict or list that an engine object holds; changes write through.")
      .def("__getitem__", &ValueProxy::get_item)
      .def("__setitem__", &ValueProxy::set_item)
      .def("__delitem__", &ValueProxy::del_item)
      .def("__contains__", &ValueProxy::contains)
      .def("__len__", [](const ValueProxy& self) {
        const Value& current = self.resolve(false);
        return current.is_dict() ? current.as_dict().entries.size() : current.items().size();
      })
      .def("__iter__", [](const ValueProxy& self) { return py::iter(self.copy()); })
      .def("__eq__", [](const ValueProxy& self, const py::object& other) {
        // Another proxy is flattened first, so two proxies compare by contents, whatever their
        // roots and paths.
        const py::object plain = py::isinstance<ValueProxy>(other) ? other.cast<const ValueProxy&>().copy() : other;
        return self.copy().equal(plain);
      })
      .def("__repr__", [](const ValueProxy& self) { return py::repr(self.copy()); })
      .def("get", &ValueProxy::get, py::arg("key"), py::arg("default") = py::none())
      .def("keys", [](const ValueProxy& self) { return self.copy().attr("keys")(); })
      .def("values", [](const ValueProxy& self) { return self.copy().attr("values")(); })
      .def("items", [](const ValueProxy& self) { return self.copy().attr("items")(); })
      .def("append", &ValueProxy::append)
      .def("copy", &ValueProxy::copy);
  // Contents can change, so a proxy is unhashable, like the dict or list it stands for.
  module.attr("ValueProxy").attr("__hash__") = py::none();
}

}  // namespace qv::python
