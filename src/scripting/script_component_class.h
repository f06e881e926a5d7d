#pragma once
// ScriptComponentClass: the registry entry of a component class that a
// project's Python module defines. Internal to src/scripting.
//
// Its attributes are read once from the Python class when it is registered;
// the names the class defines (its hook operations among them) come from
// dir(), so `defines` answers as hasattr would, and its hooks are attached
// (script_hooks.h). Its instances keep a Python instance of the class
// (script_component.h).

#include <pybind11/pybind11.h>

#include <vector>

#include "data/database/component_class.h"

namespace qv::python {

class ScriptComponentClass final : public ComponentClass {
 public:
  ScriptComponentClass(ComponentFamily family, ComponentSpec spec, pybind11::object python_class);
  ~ScriptComponentClass() override;

  bool is_script_class() const override { return true; }
  const pybind11::object& python_class() const { return python_class_; }

 protected:
  std::shared_ptr<Component> instantiate() const override;

 private:
  pybind11::object python_class_;
};

// Registry entries for every class derived from the engine module's
// ItemComponent (or SkillComponent) that is not in `known`, in definition
// order (each direct subclass after its own descendants). Classes whose
// `nid` is not a text (intermediate bases) are left out. A class attribute
// that cannot be read throws std::invalid_argument naming the class.
std::vector<ComponentClassPtr> collect_script_classes(ComponentFamily family, const pybind11::set& known);

// Every class derived from the family's base now, as a set.
pybind11::set current_script_classes(ComponentFamily family);

}  // namespace qv::python
