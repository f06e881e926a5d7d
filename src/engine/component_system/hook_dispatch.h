#pragma once
// The one generic dispatch template of each family, which every table
// dispatcher calls in one line (item_system.cpp, skill_system.cpp). The
// dispatcher hands over how to call a component's thunk with its own
// arguments (`ask`) and how to call its Defaults function (`fallback`,
// called only for a DEFAULT row).

#include <fmt/format.h>

#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/database/lending_census.h"
#include "engine/component_system/epoch_memo.h"
#include "engine/component_system/hook_table.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "utilities/logging.h"

namespace qv::hook_dispatch {

// Logs an answer of nothing that a numeric or merging policy skips.
void warn_nothing(std::string_view hook, const Component& component);

// A copy of the unit's visible skills for one dispatcher call, so that
// skills added or removed by the components asked do not change the walk.
// The copies live in buffers reused by later calls (nested calls take the
// next buffer), so a call allocates nothing once the buffers have grown.
class SkillWalk {
 public:
  explicit SkillWalk(const UnitObject& unit);
  ~SkillWalk();
  SkillWalk(const SkillWalk&) = delete;
  SkillWalk& operator=(const SkillWalk&) = delete;

  auto begin() const { return skills_->begin(); }
  auto end() const { return skills_->end(); }

 private:
  std::vector<std::shared_ptr<SkillObject>>* skills_;
};

// Whether a visible skill of the unit has the component that lends item
// components to the items of its unit (skill_system::item_override).
// Every item hook asks for the lent components and most units lend none:
// told here without a call or a list, and while no lending component
// exists anywhere (lending_census.h), without a walk of the skills. Nids
// are compared as views, so that most are told apart by their length
// alone.
inline bool lends_item_components(const UnitObject* unit) {
  if (!unit || live_lending_components() == 0) return false;
  for (const std::shared_ptr<SkillObject>& skill : unit->skills())
    for (const SkillComponent& component : skill->components)
      if (std::string_view(component.nid()) == kLendingComponent) return true;
  return false;
}

// The item a skill row's activity test uses: the row's `item` argument
// (the first item argument; `item2` always follows it), or none given when
// the row has no item.
template <typename... Args>
std::optional<ItemObject*> condition_item(Args&&... args) {
  std::optional<ItemObject*> found;
  const auto look = [&found](auto&& arg) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(arg)>, ItemObject*>)
      if (!found) found = arg;
  };
  (look(args), ...);
  return found;
}

template <typename Result, typename Combine, typename Fallback>
Result finish(Combine&& combiner, Fallback&& fallback, bool use_default) {
  if (use_default && combiner.count() == 0) return fallback();
  return std::move(combiner).result();
}

template <ItemHook H, typename Ask, typename Fallback>
ItemHookResult<H> item(UnitObject* unit, ItemObject* item, Ask&& ask, Fallback&& fallback) {
  using Traits = ItemHookTraits<H>;
  constexpr ResolvePolicy P = Traits::policy;
  constexpr bool kParent = (Traits::flags & hook_flags::PARENT) != 0;
  constexpr bool kDefault = (Traits::flags & hook_flags::DEFAULT) != 0;

  // Calls `visit(thunk, component, item in place)` for every component asked.
  const auto walk = [&](auto&& visit) {
    if (!item) return;
    for (ItemComponent& component : item->components)
      if (const auto thunk = item_thunk<H>(component)) visit(thunk, component, item);
    if (lends_item_components(unit))
      for (const ItemComponentPtr& component : skill_system::item_override(unit, item))
        if (const auto thunk = item_thunk<H>(*component)) visit(thunk, *component, item);
    if constexpr (kParent) {
      if (const std::shared_ptr<ItemObject> parent = item->parent_item.lock())
        for (ItemComponent& component : parent->components)
          if (const auto thunk = item_thunk<H>(component)) visit(thunk, component, parent.get());
    }
  };

  if constexpr (P == ResolvePolicy::NO_RETURN) {
    walk([&](auto thunk, Component& component, ItemObject* in_place) { ask(thunk, component, in_place); });
  } else {
    Combiner<P, typename Traits::Answer> combiner;
    walk([&](auto thunk, Component& component, ItemObject* in_place) {
      auto answer = ask(thunk, component, in_place);
      if constexpr (skips_nothing(P))
        if (!answer) warn_nothing(Traits::hook_name, component);
      combiner.add(std::move(answer));
    });
    if constexpr (kDefault)
      return finish<ItemHookResult<H>>(combiner, [&] { return fallback(item_system::Defaults{}); }, true);
    else
      return std::move(combiner).result();
  }
}

// Whether a component of one of the unit's visible skills has a thunk for
// H (or for its unconditional twin): a hook no skill answers needs no walk.
template <SkillHook H>
bool any_skill_answers(const UnitObject& unit) {
  constexpr bool kUncond = (SkillHookTraits<H>::flags & hook_flags::UNCOND) != 0;
  for (const std::shared_ptr<SkillObject>& skill : unit.skills())
    for (const SkillComponent& component : skill->components) {
      if (skill_thunk<H>(component)) return true;
      if constexpr (kUncond)
        if (skill_thunk<unconditional_twin(H)>(component)) return true;
    }
  return false;
}

template <SkillHook H, typename Ask, typename Fallback>
SkillHookResult<H> skill_uncached(UnitObject& unit, std::optional<ItemObject*> item, Ask&& ask, Fallback&& fallback) {
  using Traits = SkillHookTraits<H>;
  constexpr ResolvePolicy P = Traits::policy;
  constexpr bool kUncond = (Traits::flags & hook_flags::UNCOND) != 0;
  constexpr bool kDefault = (Traits::flags & hook_flags::DEFAULT) != 0;
  [[maybe_unused]] constexpr SkillHook kTwin = unconditional_twin(H);

  const auto active = [&](SkillObject& skill) {
    return item ? skill_system::condition(skill, unit, *item) : skill_system::condition(skill, unit);
  };
  const auto walk = [&](auto&& visit) {
    if (!any_skill_answers<H>(unit)) return;
    const SkillWalk skills(unit);
    for (const std::shared_ptr<SkillObject>& skill : skills) {
      for (SkillComponent& component : skill->components) {
        if (const auto thunk = skill_thunk<H>(component))
          if (component.ignore_conditional() || active(*skill)) visit(thunk, component);
        if constexpr (kUncond)
          if (const auto thunk = skill_thunk<kTwin>(component)) visit(thunk, component);
      }
    }
  };

  if constexpr (P == ResolvePolicy::NO_RETURN) {
    walk([&](auto thunk, Component& component) { ask(thunk, component); });
  } else {
    Combiner<P, typename Traits::Answer> combiner;
    walk([&](auto thunk, Component& component) {
      auto answer = ask(thunk, component);
      if constexpr (skips_nothing(P))
        if (!answer) warn_nothing(Traits::hook_name, component);
      combiner.add(std::move(answer));
    });
    if constexpr (kDefault)
      return finish<SkillHookResult<H>>(combiner, [&] { return fallback(skill_system::Defaults{}); }, true);
    else
      return std::move(combiner).result();
  }
}

template <SkillHook H, typename Ask, typename Fallback>
SkillHookResult<H> skill(UnitObject& unit, std::optional<ItemObject*> item, Ask&& ask, Fallback&& fallback) {
  if constexpr ((SkillHookTraits<H>::flags & hook_flags::CACHED) != 0) {
    // Memoised by the unit until the epoch changes.
    static EpochMemo<NID, SkillHookResult<H>> memo;
    return memo.get(unit.nid, [&] { return skill_uncached<H>(unit, item, ask, fallback); });
  } else {
    return skill_uncached<H>(unit, item, ask, fallback);
  }
}

}  // namespace qv::hook_dispatch
