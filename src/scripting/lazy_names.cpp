#include "scripting/lazy_names.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace py = pybind11;

namespace qv::python {

void bind_at_first_use(py::module_& module, std::span<const LazyName> names) {
  using Binder = void (*)(py::module_&);
  // Binders that have run: one never runs twice, even for a name it was
  // meant to make and did not (or that a script deleted since).
  auto ran = std::make_shared<std::vector<Binder>>();
  // The module is held by its own functions; it lives in sys.modules (or
  // in its parent) until the interpreter ends, which clears the cycle.
  module.def("__getattr__", [target = py::module_(module), names, ran](const py::str& name) mutable -> py::object {
    const std::string text = name;
    const auto row = std::find_if(names.begin(), names.end(), [&](const LazyName& entry) { return text == entry.name; });
    if (row != names.end() && std::find(ran->begin(), ran->end(), row->bind) == ran->end()) {
      ran->push_back(row->bind);
      row->bind(target);
    }
    const py::dict attributes = target.attr("__dict__");
    if (attributes.contains(name)) return attributes[name];
    throw py::attribute_error(
        fmt::format("module '{}' has no attribute '{}'", py::str(target.attr("__name__")).cast<std::string>(), text));
  });
  module.def("__dir__", [target = py::module_(module), names]() {
    py::set all;
    for (const py::handle name : target.attr("__dict__")) all.add(name);
    for (const LazyName& entry : names) all.add(py::str(entry.name));
    py::list sorted(all);
    if (PyList_Sort(sorted.ptr()) != 0) throw py::error_already_set();
    return sorted;
  });
}

}  // namespace qv::python
