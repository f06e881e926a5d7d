#include "data/database/component_prefab.h"

#include <type_traits>
#include <unordered_set>
#include <vector>

#include "data/database/component_registry.h"
#include "utilities/logging.h"
#include "utilities/record_error.h"

namespace qv {

namespace {

// The components of the stored list, in stored order; a pair whose nid no
// class registers becomes a stand-in holding the stored value (with a
// warning).
template <typename C>
std::vector<std::shared_ptr<C>> restore_stored_components(const ComponentRegistryOf<C>& registry, const Value& stored) {
  if (!stored.is_list() && !stored.is_tuple()) throw RecordError("expected a list");
  std::vector<std::shared_ptr<C>> components;
  for (std::size_t i = 0; i < stored.items().size(); ++i) {
    const Value& pair = stored.items()[i];
    try {
      components.push_back(registry.restore_component_or_stand_in(pair));
    } catch (const RecordError& error) {
      throw error.within("element " + std::to_string(i));
    }
  }
  return components;
}

}  // namespace

template <typename C>
Data<C> ComponentPrefab<C>::restore_components(const Value& stored) {
  const ComponentRegistryOf<C>& registry = component_registry<C>();
  const auto stored_components = restore_stored_components(registry, stored);
  Data<C> components;
  if constexpr (!std::is_same_v<C, ItemComponent>) {
    for (const auto& component : stored_components) components.append(component);
    return components;
  } else {
    std::unordered_set<std::string> stored_nids;
    for (const auto& component : stored_components) stored_nids.insert(component->nid());
    for (const auto& component : stored_components) {
      components.append(component);
      for (const std::string& partner : component->component_class().paired_with()) {
        // A partner the stored list holds is used at its own place.
        if (stored_nids.contains(partner)) continue;
        if (std::shared_ptr<C> made = registry.get_component(partner))
          components.append(std::move(made));
        else
          QV_WARNING("Component {} asks for {}, which no component class registers", component->nid(), partner);
      }
    }
    return components;
  }
}

template class ComponentPrefab<ItemComponent>;
template class ComponentPrefab<SkillComponent>;

}  // namespace qv
