#pragma once
// The component registries: for each family (item, skill) one ordered list
// of component classes, from which components are made by nid and restored
// from stored [nid, value] pairs.
//
// The order is one rule: the engine's own classes in registration order,
// then the project's script classes in definition order (each direct
// subclass of a base after its own descendants, as the script bridge
// collects them); that list is then sorted, keeping this order among equals,
// by the place of each class's group in its tag table (ItemTags or
// SkillTags), a class of any other group sorting last. Two classes of one
// nid both stay listed; a look-up by that nid finds the later one.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/database/component.h"
#include "data/database/component_class.h"
#include "utilities/logging.h"
#include "utilities/value.h"

namespace qv {

class ComponentRegistry {
 public:
  explicit ComponentRegistry(ComponentFamily family) : family_(family) {}
  ComponentRegistry(const ComponentRegistry&) = delete;
  ComponentRegistry& operator=(const ComponentRegistry&) = delete;

  ComponentFamily family() const { return family_; }

  // Adds an engine class after the ones registered before it (see
  // engine/component_system/native_component.h). A class of the other
  // family throws std::invalid_argument.
  void add_native(ComponentClassPtr klass);
  // Replaces the script classes (those of the previous project) by these,
  // given in definition order.
  void set_script_classes(std::vector<ComponentClassPtr> classes);
  void clear_script_classes() { set_script_classes({}); }
  // Forgets every class, the engine's own included.
  void clear();
  // Forgets the engine's own classes, keeping the script classes.
  void clear_native();

  // Every class, in registry order.
  const std::vector<ComponentClassPtr>& classes() const { return ordered_; }
  std::size_t size() const { return ordered_.size(); }
  // The class a look-up by nid finds, or null.
  const ComponentClass* find(std::string_view nid) const;
  bool contains(std::string_view nid) const { return find(nid) != nullptr; }

  // A new component of the class of that nid at its class default; null for
  // a nid that no class bears.
  std::shared_ptr<Component> make_component(std::string_view nid) const;
  // A new component from a stored [nid, value] pair (list or tuple), holding
  // its own copy of the value; null for a nid that no class bears. A stored
  // form that is not such a pair throws RecordError.
  std::shared_ptr<Component> make_restored(const Value& pair) const;

 private:
  void rebuild();

  ComponentFamily family_;
  std::vector<ComponentClassPtr> native_;
  std::vector<ComponentClassPtr> script_;
  std::vector<ComponentClassPtr> ordered_;
  // Looked up by a nid's view, without making a text of it first.
  struct NidHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view nid) const noexcept { return std::hash<std::string_view>{}(nid); }
  };
  std::unordered_map<std::string, const ComponentClass*, NidHash, std::equal_to<>> by_nid_;
};

// A registry that hands out components of its family's type.
template <typename C>
class ComponentRegistryOf : public ComponentRegistry {
 public:
  ComponentRegistryOf()
      : ComponentRegistry(std::is_same_v<C, ItemComponent> ? ComponentFamily::Item : ComponentFamily::Skill) {}

  std::shared_ptr<C> get_component(std::string_view nid) const {
    return std::static_pointer_cast<C>(make_component(nid));
  }
  std::shared_ptr<C> restore_component(const Value& pair) const {
    return std::static_pointer_cast<C>(make_restored(pair));
  }
  // As restore_component, except that a pair whose nid no class bears gives
  // a stand-in (with a warning): it keeps the stored value, so writing its
  // holder again loses nothing, and it takes part in nothing.
  std::shared_ptr<C> restore_component_or_stand_in(const Value& pair) const {
    std::shared_ptr<C> component = restore_component(pair);
    if (component) return component;
    const std::string& nid = pair.items()[0].as_string();
    QV_WARNING("No component class is registered for {}; it is kept as stored and does nothing", nid);
    return std::static_pointer_cast<C>(ComponentClass::placeholder(family(), nid)->make(pair.items()[1]));
  }
};

using ItemComponentRegistry = ComponentRegistryOf<ItemComponent>;
using SkillComponentRegistry = ComponentRegistryOf<SkillComponent>;

// The program's two registries.
ItemComponentRegistry& get_item_components();
SkillComponentRegistry& get_skill_components();

// The program's registry of the family of C (ItemComponent or SkillComponent).
template <typename C>
ComponentRegistryOf<C>& component_registry() {
  if constexpr (std::is_same_v<C, ItemComponent>)
    return get_item_components();
  else
    return get_skill_components();
}

// The named component sets an editor offers for a new item, in order.
const std::vector<std::pair<std::string, std::vector<std::string>>>& get_item_templates();

}  // namespace qv
