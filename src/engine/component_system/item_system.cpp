#include "engine/component_system/item_system.h"

#include <algorithm>
#include <functional>
#include <string>

#include "engine/component_system/hook_dispatch.h"

#include "engine/actions/unit_vital_actions.h"
#include "engine/component_system/epoch_memo.h"
#include "engine/component_system/strike_hooks.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "utilities/general_random.h"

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
  if (hook_dispatch::lends_item_components(unit))
    for (const ItemComponentPtr& component : skill_system::item_override(unit, item))
      if (const auto thunk = item_thunk<H>(*component))
        if (!visit(thunk, *component, item)) return;
  if (!with_parent) return;
  if (const std::shared_ptr<ItemObject> parent = item->parent_item.lock())
    for (ItemComponent& component : parent->components)
      if (const auto thunk = item_thunk<H>(component))
        if (!visit(thunk, component, parent.get())) return;
}

struct ItemUnitKeyHash {
  std::size_t operator()(const std::pair<UID, NID>& key) const {
    return std::hash<UID>{}(key.first) ^ (std::hash<NID>{}(key.second) << 1);
  }
};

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

Value exp(const PlaybackList& playback, UnitObject* unit, ItemObject* item) {
  Value total(0);
  walk<ItemHook::exp>(unit, item, false, [&](auto thunk, Component& component, ItemObject* in_place) {
    if (const std::optional<Value> answer = thunk(component, playback, unit, in_place)) total = add_numbers(total, *answer);
    return true;
  });
  return total;
}

bool is_broken(UnitObject* unit, ItemObject* item) {
  bool result = false;
  walk<ItemHook::is_broken>(unit, item, true, [&](auto thunk, Component& component, ItemObject* in_place) {
    result = truthy(thunk(component, unit, in_place));
    return !result;
  });
  return result;
}

void on_broken(UnitObject* unit, ItemObject* item) {
  walk<ItemHook::on_broken>(unit, item, true, [&](auto thunk, Component& component, ItemObject* in_place) {
    thunk(component, unit, in_place);
    return true;
  });
}

bool is_unusable(UnitObject* unit, ItemObject* item) {
  bool result = false;
  walk<ItemHook::is_unusable>(unit, item, true, [&](auto thunk, Component& component, ItemObject* in_place) {
    result = truthy(thunk(component, unit, in_place));
    return !result;
  });
  return result;
}

void on_unusable(UnitObject* unit, ItemObject* item) {
  walk<ItemHook::on_unusable>(unit, item, true, [&](auto thunk, Component& component, ItemObject* in_place) {
    thunk(component, unit, in_place);
    return true;
  });
}

bool item_restrict(UnitObject* unit, ItemObject* item, UnitObject* defender, ItemObject* def_item) {
  bool result = true;
  walk<ItemHook::item_restrict>(unit, item, false, [&](auto thunk, Component& component, ItemObject* in_place) {
    result = truthy(thunk(component, unit, in_place, defender, def_item));
    return result;
  });
  return result;
}

std::optional<Value> ai_priority(UnitObject* unit, ItemObject* item, UnitObject* target, Point move) {
  std::optional<Value> total;
  walk<ItemHook::ai_priority>(unit, item, false, [&](auto thunk, Component& component, ItemObject* in_place) {
    if (!total) total = Value(0);
    if (const std::optional<Value> answer = thunk(component, unit, in_place, target, move))
      total = add_numbers(*total, *answer);
    return true;
  });
  return total;
}

Positions splash_positions(UnitObject* unit, ItemObject* item, Point position) {
  Positions out;
  walk<ItemHook::splash_positions>(unit, item, false, [&](auto thunk, Component& component, ItemObject* in_place) {
    if (const std::optional<Positions> tiles = thunk(component, unit, in_place, position))
      for (const Point tile : *tiles)
        if (std::find(out.begin(), out.end(), tile) == out.end()) out.push_back(tile);
    return true;
  });
  if (!out.empty()) return out;
  if (unit && item) {
    const std::optional<ItemComponentPtr> alternate = skill_system::alternate_splash(*unit);
    if (alternate && *alternate && !unsplashable(unit, item))
      if (const auto thunk = item_thunk<ItemHook::splash_positions>(**alternate))
        return thunk(**alternate, unit, item, position).value_or(Positions{});
  }
  return {position};
}

Surface item_icon_mod(UnitObject* unit, ItemObject* item, UnitObject* target, ItemObject* item2, Surface sprite) {
  walk<ItemHook::item_icon_mod>(unit, item, false, [&](auto thunk, Component& component, ItemObject* in_place) {
    if (std::optional<Surface> changed = thunk(component, unit, in_place, target, item2, sprite))
      sprite = std::move(*changed);
    return true;
  });
  return sprite;
}

std::vector<Value> get_multi_desc(ItemObject& item, UnitObject* unit) {
  static EpochMemo<std::pair<UID, NID>, std::vector<Value>, ItemUnitKeyHash> memo;
  return memo.get({item.uid, unit ? unit->nid : NID()}, [&] {
    std::vector<Value> pages;
    for (ItemComponent& component : item.components)
      if (const auto thunk = item_thunk<ItemHook::multi_desc>(component))
        pages.push_back(thunk(component, &item, unit).value_or(Value()));
    return pages;
  });
}

// --- Strike hooks ---

namespace {

// The game's own handle on the unit, else one that owns nothing.
std::shared_ptr<UnitObject> held(UnitObject* unit) {
  if (!unit) return nullptr;
  std::shared_ptr<UnitObject> found = game().get_unit(unit->nid);
  if (found.get() == unit) return found;
  return std::shared_ptr<UnitObject>(std::shared_ptr<UnitObject>(), unit);
}

constexpr playback::Colour kWhite = {255, 255, 255};

// Each component's answer to a hit, critical, glancing or missed strike:
// its `Preferred` method, else (but for a miss) its `on_hit`; own and lent
// components, then, for the first item of its side, the parent item's own
// with the parent in the item place.
template <ItemHook Preferred>
void strike_components(ActionList& actions, PlaybackList& playback, UnitObject* unit, ItemObject* item,
                       UnitObject* target, ItemObject* item2, Point target_pos, std::string_view mode,
                       const AttackInfo& attack_info, bool first_item) {
  if (!item) return;
  const auto ask = [&](Component& component, ItemObject* in_place) {
    if (const auto thunk = item_thunk<Preferred>(component)) {
      thunk(component, actions, playback, unit, in_place, target, item2, target_pos, mode, attack_info);
    } else if constexpr (Preferred != ItemHook::on_hit && Preferred != ItemHook::on_miss) {
      if (const auto hit = item_thunk<ItemHook::on_hit>(component))
        hit(component, actions, playback, unit, in_place, target, item2, target_pos, mode, attack_info);
    }
  };
  const ItemComponentList lent = skill_system::item_override(unit, item);
  for (ItemComponent& component : item->components) ask(component, item);
  for (const ItemComponentPtr& component : lent) ask(*component, item);
  if (!first_item) return;
  if (const std::shared_ptr<ItemObject> parent = item->parent_item.lock())
    for (ItemComponent& component : parent->components) ask(component, parent.get());
}

// The default shake, sound and tint of a landed hit; `wounding_shake` and
// `wounding_sound` serve a hit that leaves the target standing (an empty
// sound draws "Attack Hit 1" to "Attack Hit 5").
void default_hit_playback(const ActionList& actions, PlaybackList& playback, UnitObject* target, int wounding_shake,
                          std::string_view wounding_sound) {
  if (!target) return;
  const int hp = find_hp(actions, *target);
  if (hp > target->get_hp()) return;  // a heal
  const bool has_sound = playback.contains("hit_sound");
  if (hp <= 0) {
    playback.append(playback::Shake(2));
    if (!has_sound) playback.append(playback::HitSound("Final Hit"));
  } else {
    playback.append(playback::Shake(wounding_shake));
    if (!has_sound)
      playback.append(playback::HitSound(wounding_sound.empty()
                                             ? "Attack Hit " + std::to_string(general_random::randint(1, 5))
                                             : std::string(wounding_sound)));
  }
  if (!playback.contains("unit_tint_add") && !playback.contains("unit_tint_sub"))
    playback.append(playback::UnitTintAdd(held(target), kWhite));
}

}  // namespace

int find_hp(const ActionList& actions, const UnitObject& target) {
  int hp = target.get_hp();
  for (const std::shared_ptr<Action>& action : actions)
    if (const auto* change = dynamic_cast<const ChangeHP*>(action.get()))
      if (change->unit.get() == &target) hp += change->num;
  return hp;
}

void on_hit(ActionList& actions, PlaybackList& playback, UnitObject* unit, ItemObject* item, UnitObject* target,
            ItemObject* item2, Point target_pos, std::string_view mode, const AttackInfo& attack_info,
            bool first_item) {
  strike_components<ItemHook::on_hit>(actions, playback, unit, item, target, item2, target_pos, mode, attack_info,
                                      first_item);
  default_hit_playback(actions, playback, target, 1, "");
}

void on_glancing_hit(ActionList& actions, PlaybackList& playback, UnitObject* unit, ItemObject* item,
                     UnitObject* target, ItemObject* item2, Point target_pos, std::string_view mode,
                     const AttackInfo& attack_info, bool first_item) {
  strike_components<ItemHook::on_glancing_hit>(actions, playback, unit, item, target, item2, target_pos, mode,
                                               attack_info, first_item);
  default_hit_playback(actions, playback, target, 4, "No Damage");
}

void on_crit(ActionList& actions, PlaybackList& playback, UnitObject* unit, ItemObject* item, UnitObject* target,
             ItemObject* item2, Point target_pos, std::string_view mode, const AttackInfo& attack_info,
             bool first_item) {
  strike_components<ItemHook::on_crit>(actions, playback, unit, item, target, item2, target_pos, mode, attack_info,
                                       first_item);
  playback.append(playback::Shake(3));
  if (!target) return;
  const std::shared_ptr<UnitObject> struck = held(target);
  playback.append(playback::CritVibrate(struck));
  if (!playback.contains("hit_sound")) {
    if (find_hp(actions, *target) <= 0) playback.append(playback::HitSound("Final Hit"));
    playback.append(playback::HitSound("Critical Hit " + std::to_string(general_random::randint(1, 2))));
  }
  if (!playback.contains("crit_tint")) playback.append(playback::CritTint(struck, kWhite));
}

void on_miss(ActionList& actions, PlaybackList& playback, UnitObject* unit, ItemObject* item, UnitObject* target,
             ItemObject* item2, Point target_pos, std::string_view mode, const AttackInfo& attack_info,
             bool first_item) {
  strike_components<ItemHook::on_miss>(actions, playback, unit, item, target, item2, target_pos, mode, attack_info,
                                       first_item);
  playback.append(playback::HitSound("Attack Miss 2"));
  playback.append(playback::HitAnim("MapMiss", held(target)));
}

void after_strike(ActionList& actions, PlaybackList& playback, UnitObject* unit, ItemObject* item, UnitObject* target,
                  ItemObject* item2, std::string_view mode, const AttackInfo& attack_info, Strike strike) {
  if (!item) return;
  const auto ask = [&](Component& component, ItemObject* in_place) {
    if (const auto thunk = item_thunk<ItemHook::after_strike>(component))
      thunk(component, actions, playback, unit, in_place, target, item2, mode, attack_info, strike);
  };
  const ItemComponentList lent = skill_system::item_override(unit, item);
  for (ItemComponent& component : item->components) ask(component, item);
  for (const ItemComponentPtr& component : lent) ask(*component, item);
  // The parent's components act after every strike of every sub-item.
  if (const std::shared_ptr<ItemObject> parent = item->parent_item.lock())
    for (ItemComponent& component : parent->components) ask(component, parent.get());
}

}  // namespace qv::item_system
