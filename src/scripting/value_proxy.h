#pragma once
// ValueProxy: Python's live view of a dict or list inside a C++ Value tree
// that an engine object owns (an item's or skill's `data`, a component's
// value). It holds the owner and the path of keys from the owner's root
// value, and finds the value afresh at every access, so a change made
// through it (`item.data['uses'] -= 1`) lands in the C++ object, and a
// proxy kept across a change of the owner never writes into freed memory.
// Internal to src/scripting.

#include <pybind11/pybind11.h>

#include <functional>
#include <vector>

#include "utilities/value.h"

namespace qv::python {

class ValueProxy {
 public:
  // The owner's root value, or null when the owner no longer holds it.
  // `for_change` asks for a value that may be changed in place.
  using Root = std::function<Value*(bool for_change)>;

  ValueProxy(Root root, std::vector<Value> path) : root_(std::move(root)), path_(std::move(path)) {}

  // The value at the path; throws KeyError when the path no longer leads
  // anywhere.
  Value& resolve(bool for_change) const;

  pybind11::object get_item(const pybind11::handle& key) const;
  void set_item(const pybind11::handle& key, const pybind11::handle& value) const;
  void del_item(const pybind11::handle& key) const;
  bool contains(const pybind11::handle& key) const;
  pybind11::object get(const pybind11::handle& key, const pybind11::object& fallback) const;
  void append(const pybind11::handle& value) const;
  // A plain Python copy of the current value.
  pybind11::object copy() const;

  // A proxy for a dict or list found at `path`, else the plain value.
  static pybind11::object view(const Root& root, std::vector<Value> path, const Value& value);

 private:
  // The element's path and value for a key of the current value.
  std::size_t list_index(const Value& list, const pybind11::handle& key) const;

  Root root_;
  std::vector<Value> path_;
};

void bind_value_proxy(pybind11::module_& module);

}  // namespace qv::python
