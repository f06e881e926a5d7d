#pragma once
// A native component of class C made as the database makes one, holding
// `value`: for tests that hand a unit or an item a component written for
// the test.

#include <memory>
#include <utility>

#include "engine/component_system/native_component.h"
#include "utilities/value.h"

namespace qv::test {

template <typename C>
std::shared_ptr<C> make_component(Value value = {}) {
  static const auto klass = std::make_shared<NativeComponentClass<C>>();
  return std::static_pointer_cast<C>(klass->make(std::move(value)));
}

}  // namespace qv::test
