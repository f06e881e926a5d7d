#pragma once
// Item components that tests declare for themselves: add_component joins
// one to an item, AtVulneraries stands for an item that first asks which
// of its target's Vulneraries it acts on, AtItsUsersItems for one that acts
// on its user's own items, and UsedInBase for an item that
// may be used between battles.

#include <memory>

#include "engine/component_system/native_component.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"

namespace qv::test {

// The component class outlives every component it makes.
template <typename C>
void add_component(ItemObject& item) {
  static const auto klass = std::make_shared<NativeComponentClass<C>>();
  item.components.append(std::static_pointer_cast<ItemComponent>(klass->make(Value())));
  item.point_components_at(&item);
}

struct AtVulneraries : ItemComponent {
  static ComponentSpec spec() { return {"AtVulneraries", "test_at_vulneraries", {}, {}, {}, ""}; }
  bool targets_items(UnitObject*, ItemObject*) const { return true; }
  bool item_restrict(UnitObject*, ItemObject*, UnitObject*, ItemObject* held) const {
    return held && held->nid == "Vulnerary";
  }
};

// Acts only on items of the unit that holds it: shows who the targeting
// screen takes for the item's user.
struct AtItsUsersItems : ItemComponent {
  static ComponentSpec spec() { return {"AtItsUsersItems", "test_at_its_users_items", {}, {}, {}, ""}; }
  bool targets_items(UnitObject*, ItemObject*) const { return true; }
  bool item_restrict(UnitObject* user, ItemObject*, UnitObject*, ItemObject* held) const {
    return user && held && held->owner_nid == std::optional<NID>(user->nid);
  }
};

struct UsedInBase : ItemComponent {
  static ComponentSpec spec() { return {"UsedInBase", "test_used_in_base", {}, {}, {}, ""}; }
  bool can_use(UnitObject*, ItemObject*) const { return true; }
  bool can_use_in_base(UnitObject*, ItemObject*) const { return true; }
  bool simple_target_restrict(UnitObject*, ItemObject*) const { return true; }
};

}  // namespace qv::test
