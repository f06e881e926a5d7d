/*
 * Builds item records and rebuilds their component lists from stored pairs. Lookup, adding and
 * removing all work on the one ordered `components` list. Restoring first makes every stored
 * component, then fills in the partners their classes ask for.
 */
#include "data/database/item_prefab.h"

#include <unordered_set>

#include "data/database/component_registry.h"
#include "data/database/prefab_components.h"
#include "utilities/logging.h"

namespace qv {

ItemPrefab::ItemPrefab(std::string nid_, std::string name_, std::string desc_, std::optional<std::string> icon_nid_,
                       Point icon_index_, Data<ItemComponent> components_)
    : nid(std::move(nid_)),
      name(std::move(name_)),
      desc(std::move(desc_)),
      icon_nid(std::move(icon_nid_)),
      icon_index(icon_index_),
      components(std::move(components_)) {}

ItemComponent* ItemPrefab::component(std::string_view component_nid) const {
  return detail::find_component(components, component_nid);
}

void ItemPrefab::add_component(std::shared_ptr<ItemComponent> component) { components.append(std::move(component)); }

void ItemPrefab::remove_component(const ItemComponent& component) { components.remove(component); }

Data<ItemComponent> ItemPrefab::restore_components(const Value& stored) {
  const ItemComponentRegistry& registry = get_item_components();
  const auto stored_components = detail::restore_stored_components(registry, stored);
  std::unordered_set<std::string> stored_nids;
  // All stored nids are gathered before the merge, so a partner stored further down the list is
  // also seen.
  for (const auto& component : stored_components) stored_nids.insert(component->nid());

  Data<ItemComponent> components;
  // With A and B stored and A paired with B and C, the result is A, C, B: B keeps its stored place
  // and C follows A.
  for (const auto& component : stored_components) {
    components.append(component);
    for (const std::string& partner : component->component_class().paired_with()) {
      // A partner the stored list holds is used at its own place.
      if (stored_nids.contains(partner)) continue;
      // An unregistered partner gives null here; it is logged and left out, and the item still
      // loads.
      if (std::shared_ptr<ItemComponent> made = registry.get_component(partner))
        components.append(std::move(made));
      else
        QV_WARNING("Component {} asks for {}, which no component class registers", component->nid(), partner);
    }
  }
  return components;
}

}  // namespace qv
