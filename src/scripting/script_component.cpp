/*
 * Carries one hook call between a C++ component and its Python object. Building a scope finds or
 * makes the object and lends it the value and owner; commit reads the value back, and the
 * destructor clears the owner. A scope destroyed without commit leaves the component's value as it
 * was.
 */
#include "scripting/script_component.h"

#include <stdexcept>

#include "scripting/object_views.h"
#include "scripting/python_value.h"
#include "scripting/script_component_class.h"

namespace py = pybind11;

namespace qv::python {

ScriptInstance::~ScriptInstance() {
  // A component that outlives the interpreter (a database record at
  // program exit) drops its instance without touching Python.
  if (!Py_IsInitialized()) instance_.release();
}

py::object& ScriptInstance::instance(const Component& component) {
  if (!instance_) {
    const auto* klass = dynamic_cast<const ScriptComponentClass*>(&component.component_class());
    if (!klass) throw std::invalid_argument("component " + component.nid() + " has no Python class");
    instance_ = klass->python_class()();
  }
  return instance_;
}

namespace {

ScriptInstance& holder_of(Component& component) {
  // A cross-cast between sibling bases: it works when the object is a ScriptComponent and gives
  // null for a plain component.
  auto* holder = dynamic_cast<ScriptInstance*>(&component);
  if (!holder) throw std::invalid_argument("component " + component.nid() + " is not an instance of its Python class");
  return *holder;
}

}  // namespace

ScriptCallScope::ScriptCallScope(Component& component)
    : component_(component),
      self_(holder_of(component).instance(component)),
      owner_attribute_(component.family() == ComponentFamily::Item ? "item" : "skill") {
  py::setattr(self_, "value", to_python(component.value()));
  if (component.family() == ComponentFamily::Item)
    py::setattr(self_, owner_attribute_, view_of(static_cast<ItemComponent&>(component).item));
  else
    py::setattr(self_, owner_attribute_, view_of(static_cast<SkillComponent&>(component).skill));
}

ScriptCallScope::~ScriptCallScope() {
  // Unbinding never fails in practice; if it did, the next call binds again.
  try {
    py::setattr(self_, owner_attribute_, py::none());
  } catch (const py::error_already_set&) {
  }
}

void ScriptCallScope::commit() {
  Value now = to_value(self_.attr("value"));
  // Reading self.value afresh catches a list changed in place as well as a reassigned value; an
  // equal value skips set_value.
  if (!(now == component_.value())) component_.set_value(std::move(now));
}

}  // namespace qv::python
