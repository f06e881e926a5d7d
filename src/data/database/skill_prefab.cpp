/*
 * Builds skill records and manages their components: lookup and restoring go through helpers in
 * detail, while adding and removing act directly on the component list.
 */
#include "data/database/skill_prefab.h"

#include "data/database/component_registry.h"
#include "data/database/prefab_components.h"

namespace qv {

SkillPrefab::SkillPrefab(std::string nid_, std::string name_, std::string desc_, std::optional<std::string> icon_nid_,
                         Point icon_index_, Data<SkillComponent> components_)
    : nid(std::move(nid_)),
      name(std::move(name_)),
      desc(std::move(desc_)),
      icon_nid(std::move(icon_nid_)),
      icon_index(icon_index_),
      components(std::move(components_)) {}

// Null when nothing matches, which has_component relies on. A const skill still hands out a
// mutable component.
SkillComponent* SkillPrefab::component(std::string_view component_nid) const {
  return detail::find_component(components, component_nid);
}

void SkillPrefab::add_component(std::shared_ptr<SkillComponent> component) { components.append(std::move(component)); }

void SkillPrefab::remove_component(const SkillComponent& component) { components.remove(component); }

// The record's "components" field restores through this function, with the skill registry passed
// in to resolve the stored entries.
Data<SkillComponent> SkillPrefab::restore_components(const Value& stored) {
  Data<SkillComponent> components;
  for (auto& component : detail::restore_stored_components(get_skill_components(), stored))
    components.append(std::move(component));
  return components;
}

}  // namespace qv
