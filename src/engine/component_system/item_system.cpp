#include "engine/component_system/item_system.h"

#include "engine/component_system/hook_dispatch.h"

#include <algorithm>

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

Positions valid_targets(UnitObject* unit, ItemObject* item) {
  Positions out;
  walk<ItemHook::valid_targets>(unit, item, false, [&](auto thunk, Component& component, ItemObject* in_place) {
    if (const std::optional<Positions> tiles = thunk(component, unit, in_place))
      for (const Point tile : *tiles)
        if (std::find(out.begin(), out.end(), tile) == out.end()) out.push_back(tile);
    return true;
  });
  return out;
}

bool target_restrict(UnitObject* unit, ItemObject* item, Point def_pos, const Positions& splash) {
  bool result = true;
  walk<ItemHook::target_restrict>(unit, item, false, [&](auto thunk, Component& component, ItemObject* in_place) {
    result = truthy(thunk(component, unit, in_place, def_pos, splash));
    return result;
  });
  return result;
}

std::optional<Positions> range_restrict(UnitObject* unit, ItemObject* item) {
  std::optional<Positions> out;
  walk<ItemHook::range_restrict>(unit, item, false, [&](auto thunk, Component& component, ItemObject* in_place) {
    if (!out) out.emplace();
    if (const std::optional<Positions> offsets = thunk(component, unit, in_place))
      for (const Point offset : *offsets)
        if (std::find(out->begin(), out->end(), offset) == out->end()) out->push_back(offset);
    return true;
  });
  return out;
}

SplashAnswer splash(UnitObject* unit, ItemObject* item, Point position) {
  Positions mains;
  Positions tiles;
  walk<ItemHook::splash>(unit, item, false, [&](auto thunk, Component& component, ItemObject* in_place) {
    if (const std::optional<SplashAnswer> answer = thunk(component, unit, in_place, position)) {
      if (answer->main) mains.push_back(*answer->main);
      tiles.insert(tiles.end(), answer->splash.begin(), answer->splash.end());
    }
    return true;
  });
  std::optional<Point> main;
  if (mains.size() == 1)
    main = mains.front();
  else
    tiles.insert(tiles.end(), mains.begin(), mains.end());
  if (main || !tiles.empty()) return {main, std::move(tiles)};
  if (unit && item) {
    const std::optional<ItemComponentPtr> alternate = skill_system::alternate_splash(*unit);
    if (alternate && *alternate && !unsplashable(unit, item))
      if (const auto thunk = item_thunk<ItemHook::splash>(**alternate))
        if (const std::optional<SplashAnswer> answer = thunk(**alternate, unit, item, position)) return *answer;
  }
  return {position, {}};
}

}  // namespace qv::item_system
