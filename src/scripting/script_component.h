#pragma once
// The instances of a project's Python component classes. Internal to
// src/scripting.
//
// Each C++ component of a Python class keeps one Python instance of that
// class, made at the first hook call and kept for the component's life, so
// the attributes a project's methods set on `self` last from call to call.
// The component's value stays a C++ Value: a call lends `self.value` a
// Python copy of it and writes back whatever the method left there;
// `self.item` (or `self.skill`) is the owner's view during the call only,
// so the instance never keeps its owner alive.

#include <pybind11/pybind11.h>

#include "data/database/component.h"

namespace qv::python {

class ScriptComponentClass;

class ScriptInstance {
 public:
  ScriptInstance() = default;
  ScriptInstance(const ScriptInstance&) = delete;
  ScriptInstance& operator=(const ScriptInstance&) = delete;
  virtual ~ScriptInstance();

  // The Python instance of the component's class, made on first use.
  pybind11::object& instance(const Component& component);

 private:
  pybind11::object instance_;
};

template <typename Base>
class ScriptComponent final : public Base, public ScriptInstance {};

// Binds the component's value and owner to its Python instance for the
// length of one call, then writes a changed value back and unbinds the
// owner.
class ScriptCallScope {
 public:
  explicit ScriptCallScope(Component& component);
  ~ScriptCallScope();
  ScriptCallScope(const ScriptCallScope&) = delete;
  ScriptCallScope& operator=(const ScriptCallScope&) = delete;

  const pybind11::object& self() const { return self_; }
  // Writes back the value the method left in `self.value`; call after a
  // call that returned normally.
  void commit();

 private:
  Component& component_;
  pybind11::object self_;
  const char* owner_attribute_;
};

}  // namespace qv::python
