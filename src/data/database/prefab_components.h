#pragma once
// Restoring the component list of an item or skill record: each stored
// [nid, value] pair made through the family's registry, in stored order.
// Used by ItemPrefab and SkillPrefab only.

#include <memory>
#include <string>
#include <vector>

#include "data/database/component.h"
#include "data/database/component_registry.h"
#include "utilities/record_error.h"

namespace qv::detail {

// The components of the stored list; a pair whose nid no class registers
// becomes a stand-in holding the stored value (with a warning).
template <typename C>
std::vector<std::shared_ptr<C>> restore_stored_components(const ComponentRegistryOf<C>& registry, const Value& stored) {
  if (!stored.is_list() && !stored.is_tuple()) throw RecordError("expected a list");
  std::vector<std::shared_ptr<C>> components;
  for (std::size_t i = 0; i < stored.items().size(); ++i) {
    const Value& pair = stored.items()[i];
    try {
      std::shared_ptr<C> component = registry.restore_component(pair);
      if (!component) {
        const std::string& nid = pair.items()[0].as_string();
        QV_WARNING("No component class is registered for {}; it is kept as stored and does nothing", nid);
        component = std::static_pointer_cast<C>(ComponentClass::placeholder(registry.family(), nid)->make(pair.items()[1]));
      }
      components.push_back(std::move(component));
    } catch (const RecordError& error) {
      throw error.within("element " + std::to_string(i));
    }
  }
  return components;
}

// The record's component of that nid, unless it is a stand-in.
template <typename C>
C* find_component(const Data<C>& components, std::string_view nid) {
  C* component = components.get(nid);
  return component && !component->component_class().is_placeholder() ? component : nullptr;
}

}  // namespace qv::detail
