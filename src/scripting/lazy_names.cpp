#include "scripting/lazy_names.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace py = pybind11;

namespace qv::python {

namespace {

using Binder = void (*)(py::module_&);

// What every first-use function of one module shares.
struct FirstUse {
  py::module_ module;
  std::span<const LazyName> names;
  // Binders that have run: one never runs twice, even for a name it was
  // meant to make and did not (or that a script deleted since).
  std::vector<Binder> ran;
  // Stand-in look-ups taken out of their submodules, kept: the one being
  // called is borrowed by the caller until it returns.
  std::vector<py::object> retired;

  void run(Binder bind) {
    if (std::find(ran.begin(), ran.end(), bind) != ran.end()) return;
    ran.push_back(bind);
    // The submodules it fills lose their stand-in look-ups first; the
    // binder may give them look-ups of their own.
    for (const LazyName& entry : names) {
      if (!entry.submodule || entry.bind != bind) continue;
      const py::dict attributes = module.attr(entry.name).attr("__dict__");
      for (const char* hook : {"__getattr__", "__dir__"}) {
        if (!attributes.contains(hook)) continue;
        retired.push_back(attributes[hook]);
        PyDict_DelItemString(attributes.ptr(), hook);
      }
    }
    bind(module);
  }
};

[[noreturn]] void no_attribute(const py::module_& module, const std::string& name) {
  throw py::attribute_error(
      fmt::format("module '{}' has no attribute '{}'", py::str(module.attr("__name__")).cast<std::string>(), name));
}

// The submodule's stand-in look-ups: the first use of any name binds it.
// They hold the submodule until they are removed, when it is bound.
void stand_in_submodule(const std::shared_ptr<FirstUse>& state, const LazyName& entry) {
  py::module_ submodule = state->module.def_submodule(entry.name);
  const Binder bind = entry.bind;
  // Set as plain attributes: module_::def would look the name up first,
  // which a `__getattr__` already in place would answer by binding.
  submodule.attr("__getattr__") = py::cpp_function(
      [state, bind, submodule](const py::str& name) {
        state->run(bind);
        return py::getattr(submodule, name);
      },
      py::name("__getattr__"));
  submodule.attr("__dir__") = py::cpp_function(
      [state, bind, submodule]() {
        state->run(bind);
        return py::module_::import("builtins").attr("dir")(submodule);
      },
      py::name("__dir__"));
}

}  // namespace

void bind_at_first_use(py::module_& module, std::span<const LazyName> names) {
  // The module is held by its own functions; it lives in sys.modules (or
  // in its parent) until the interpreter ends, which clears the cycle.
  auto state = std::make_shared<FirstUse>(FirstUse{module, names, {}});
  for (const LazyName& entry : names)
    if (entry.submodule) stand_in_submodule(state, entry);
  module.attr("__getattr__") = py::cpp_function([state](const py::str& name) -> py::object {
    const std::string text = name;
    const auto row = std::find_if(state->names.begin(), state->names.end(),
                                  [&](const LazyName& entry) { return text == entry.name; });
    if (row != state->names.end()) state->run(row->bind);
    const py::dict attributes = state->module.attr("__dict__");
    if (attributes.contains(name)) return attributes[name];
    no_attribute(state->module, text);
  }, py::name("__getattr__"));
  module.attr("__dir__") = py::cpp_function([state]() {
    py::set all;
    for (const py::handle name : state->module.attr("__dict__")) all.add(name);
    for (const LazyName& entry : state->names) all.add(py::str(entry.name));
    py::list sorted(all);
    if (PyList_Sort(sorted.ptr()) != 0) throw py::error_already_set();
    return sorted;
  }, py::name("__dir__"));
}

}  // namespace qv::python
