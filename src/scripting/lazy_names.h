#pragma once
// Names of a script module bound at their first use (a module-level
// `__getattr__`): attribute access, `from ... import` and the engine's own
// look-ups all bind a name the first time they reach it, and dir() lists
// every name, bound or not. Starting the interpreter then costs only the
// bindings the first frame needs. Internal to src/scripting.

#include <pybind11/pybind11.h>

#include <span>

namespace qv::python {

// One name and the binder that makes it. A binder that makes several
// names is listed once per name; it runs once, at the first use of any.
// A submodule's row makes the submodule now, empty and registered in
// sys.modules (so `import parent.name` finds it too), and the first use
// of any of its names runs its binder, which fills that same module
// (def_submodule hands back the registered one).
struct LazyName {
  const char* name;
  void (*bind)(pybind11::module_& module);
  bool submodule = false;
};

// Gives the module a `__getattr__` and a `__dir__` over `names`, a table
// that outlives the interpreter.
void bind_at_first_use(pybind11::module_& module, std::span<const LazyName> names);

}  // namespace qv::python
