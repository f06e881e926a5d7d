#pragma once
// The engine's own component classes are small C++ classes that declare
// themselves once, in a static `spec()`:
//
//   class Damage final : public ItemComponent {
//    public:
//     static ComponentSpec spec() {
//       return {"Damage", "damage", ItemTags::WEAPON, ComponentType::Int, 0, "Damage of each hit"};
//     }
//   };
//
// and are registered by an explicit `register_native<Damage>()` call.
// NativeComponentClass<C> is the registry's class entry for such a class: it
// makes instances of C.

#include <memory>

#include "data/database/component.h"
#include "data/database/component_class.h"

namespace qv {

template <typename C>
concept NativeComponentType = std::derived_from<C, Component> && requires {
  { C::spec() } -> std::convertible_to<ComponentSpec>;
};

template <NativeComponentType C>
class NativeComponentClass final : public ComponentClass {
 public:
  NativeComponentClass()
      : ComponentClass(std::derived_from<C, ItemComponent> ? ComponentFamily::Item : ComponentFamily::Skill,
                       C::spec()) {}

 protected:
  std::shared_ptr<Component> instantiate() const override { return std::make_shared<C>(); }
};

}  // namespace qv
