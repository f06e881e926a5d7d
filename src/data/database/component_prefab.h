#pragma once
// ComponentPrefab<C>: the database record of an item (C = ItemComponent,
// ItemPrefab) or of a skill (C = SkillComponent, SkillPrefab): name,
// description, icon and its ordered components, which give it all its
// behaviour. Every component also answers by its nid
// (`component("weapon")`), so asking for a nid tells whether the record
// carries that component.
//
// Restoring makes each stored [nid, value] pair through the family's
// component registry. An item also gets, right after a component, a
// component at its class default for each nid of the class's `paired_with`
// that the stored list lacks (made once, however many components ask for
// it); skills get no paired components. A stored component whose nid no
// class registers is kept as it was stored, with a warning, so that writing
// the record again does not lose it; it takes part in nothing and
// `component()` does not answer it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "data/database/component.h"
#include "utilities/data.h"
#include "utilities/prefab.h"
#include "utilities/types.h"

namespace qv {

template <typename C>
class ComponentPrefab : public Prefab<ComponentPrefab<C>> {
 public:
  std::string nid;
  std::string name;
  std::string desc;
  std::optional<std::string> icon_nid;  // a sheet of 16x16 icons
  Point icon_index;                     // (column, row) in it
  Data<C> components;

  ComponentPrefab() = default;
  ComponentPrefab(std::string nid_, std::string name_, std::string desc_,
                  std::optional<std::string> icon_nid_ = std::nullopt, Point icon_index_ = {},
                  Data<C> components_ = {})
      : nid(std::move(nid_)),
        name(std::move(name_)),
        desc(std::move(desc_)),
        icon_nid(std::move(icon_nid_)),
        icon_index(icon_index_),
        components(std::move(components_)) {}

  // The component of that nid, or null.
  C* component(std::string_view component_nid) const {
    C* found = components.get(component_nid);
    return found && !found->component_class().is_placeholder() ? found : nullptr;
  }
  bool has_component(std::string_view component_nid) const { return component(component_nid) != nullptr; }
  // Appends a component; a second one of the same nid is refused with a warning.
  void add_component(std::shared_ptr<C> added) { components.append(std::move(added)); }
  void remove_component(const C& removed) { components.remove(removed); }

  static constexpr auto fields() {
    return std::tuple{field("nid", &ComponentPrefab::nid).required(),
                      field("name", &ComponentPrefab::name).required(),
                      field("desc", &ComponentPrefab::desc).required(),
                      field("icon_nid", &ComponentPrefab::icon_nid).required(),
                      field("icon_index", &ComponentPrefab::icon_index).required(),
                      field("components", &ComponentPrefab::components).required().restore_with(&restore_components)};
  }

 private:
  static Data<C> restore_components(const Value& stored);
};

using ItemPrefab = ComponentPrefab<ItemComponent>;
using SkillPrefab = ComponentPrefab<SkillComponent>;

extern template class ComponentPrefab<ItemComponent>;
extern template class ComponentPrefab<SkillComponent>;

}  // namespace qv
