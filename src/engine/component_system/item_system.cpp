#include "engine/component_system/item_system.h"

#include "engine/component_system/hook_dispatch.h"

namespace qv::item_system {

namespace {

// The questions below do not change the unit; the dispatchers take mutable
// objects because the effect hooks share their argument lists.
UnitObject* asked(const UnitObject& unit) { return const_cast<UnitObject*>(&unit); }
ItemObject* asked(const ItemObject& item) { return const_cast<ItemObject*>(&item); }

// Calls `visit(thunk, component, item in place)` for each component asked
// for a hand-written hook: own, lent, then (when `with_parent`) the parent's
// own. `visit` answers false to stop the walk.
template <ItemHook H, typename Visit>
void walk(UnitObject* unit, ItemObject* item, bool with_parent, Visit&& visit) {
  if (!item) return;
  for (ItemComponent& component : item->components)
    if (const auto thunk = item_thunk<H>(component))
      if (!visit(thunk, component, item)) return;
  for (const ItemComponentPtr& component : skill_system::item_override(unit, item))
    if (const auto thunk = item_thunk<H>(*component))
      if (!visit(thunk, *component, item)) return;
  if (!with_parent) return;
  if (const std::shared_ptr<ItemObject> parent = item->parent_item.lock())
    for (ItemComponent& component : parent->components)
      if (const auto thunk = item_thunk<H>(component))
        if (!visit(thunk, component, parent.get())) return;
}

}  // namespace

std::vector<ItemComponent*> get_all_components(UnitObject* unit, ItemObject* item) {
  std::vector<ItemComponent*> out;
  if (!item) return out;
  for (ItemComponent& component : item->components) out.push_back(&component);
  for (const ItemComponentPtr& component : skill_system::item_override(unit, item)) out.push_back(component.get());
  return out;
}

#define QV_ITEM_HOOK(name, policy, T, params, args, flags)                                                  \
  ItemHookResult<ItemHook::name> name params {                                                              \
    return hook_dispatch::item<ItemHook::name>(                                                             \
        unit, item, [&](auto thunk, Component& component_, ItemObject* item) { return thunk(component_, QV_EXPAND(QV_UNPAREN args)); }, \
        [&](auto defaults) { return decltype(defaults)::name args; });                                      \
  }
#include "engine/component_system/item_hooks.def"
#undef QV_ITEM_HOOK

bool available(UnitObject* unit, ItemObject* item) {
  bool result = true;
  walk<ItemHook::available>(unit, item, true, [&](auto thunk, Component& component, ItemObject* in_place) {
    result = truthy(thunk(component, unit, in_place));
    return result;
  });
  return result;
}

int stat_change(const UnitObject& unit, const ItemObject& item, std::string_view stat_nid) {
  Value total(0);
  walk<ItemHook::stat_change>(asked(unit), asked(item), false, [&](auto thunk, Component& component, ItemObject*) {
    if (const std::optional<Value> entry = thunk(component, unit, stat_nid)) total = add_numbers(total, *entry);
    return true;
  });
  return static_cast<int>(total.as_number());
}

NidMap<int> stat_change_contribution(const UnitObject& unit, const ItemObject& item, std::string_view stat_nid) {
  NidMap<int> out;
  Value total(0);
  walk<ItemHook::stat_change>(asked(unit), asked(item), false, [&](auto thunk, Component& component, ItemObject*) {
    const std::optional<Value> entry = thunk(component, unit, stat_nid);
    if (entry && truthy(*entry)) total = add_numbers(total, *entry);
    return true;
  });
  if (truthy(total)) out.set(item.name, static_cast<int>(total.as_number()));
  return out;
}

bool can_unlock(UnitObject* unit, ItemObject* item, RegionObject* region) {
  bool result = false;
  walk<ItemHook::can_unlock>(unit, item, false, [&](auto thunk, Component& component, ItemObject* in_place) {
    result = truthy(thunk(component, unit, in_place, region));
    return !result;
  });
  return result;
}

void init(ItemObject& item) {
  for (ItemComponent& component : item.components)
    if (const auto thunk = item_thunk<ItemHook::init>(component)) thunk(component, &item);
}

}  // namespace qv::item_system
