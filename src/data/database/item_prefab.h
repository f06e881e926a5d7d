#pragma once
// ItemPrefab: the database record of an item: name, description, icon and
// its ordered components, which give the item all its behaviour. Every
// component also answers by its nid (`component("weapon")`), so asking for a
// nid tells whether the item carries that component.
//
// Restoring makes each stored [nid, value] pair through the item component
// registry and adds, right after a component, a component at its class
// default for each nid of the class's `paired_with` that the stored list
// lacks (made once, however many components ask for it). A stored
// component whose nid no class registers is kept as it was stored, with a
// warning, so that writing the record again does not lose it; it takes part
// in nothing and `component()` does not answer it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "data/database/component.h"
#include "utilities/data.h"
#include "utilities/prefab.h"
#include "utilities/types.h"

namespace qv {

class ItemPrefab : public Prefab<ItemPrefab> {
 public:
  std::string nid;
  std::string name;
  std::string desc;
  std::optional<std::string> icon_nid;  // a sheet of 16x16 icons
  Point icon_index;                     // (column, row) in it
  Data<ItemComponent> components;

  ItemPrefab() = default;
  ItemPrefab(std::string nid, std::string name, std::string desc, std::optional<std::string> icon_nid = std::nullopt,
             Point icon_index = {}, Data<ItemComponent> components = {});

  // The component of that nid, or null.
  ItemComponent* component(std::string_view nid) const;
  bool has_component(std::string_view nid) const { return component(nid) != nullptr; }
  // Appends a component; a second one of the same nid is refused with a warning.
  void add_component(std::shared_ptr<ItemComponent> component);
  void remove_component(const ItemComponent& component);

  static constexpr auto fields() {
    return std::tuple{field("nid", &ItemPrefab::nid).required(),
                      field("name", &ItemPrefab::name).required(),
                      field("desc", &ItemPrefab::desc).required(),
                      field("icon_nid", &ItemPrefab::icon_nid).required(),
                      field("icon_index", &ItemPrefab::icon_index).required(),
                      field("components", &ItemPrefab::components).required().restore_with(&restore_components)};
  }

 private:
  static Data<ItemComponent> restore_components(const Value& stored);
};

}  // namespace qv
