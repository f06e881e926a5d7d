#pragma once
// The engine's own component classes are small C++ classes that declare
// themselves once, in a static `spec()`, and join a hook by declaring a
// member function named after it, taking the hook's arguments in table
// order (item_hooks.def, skill_hooks.def, and the operations of
// item_methods.def, skill_methods.def):
//
//   class Weapon final : public ItemComponent {
//    public:
//     static ComponentSpec spec() { return {"Weapon", "weapon", ItemTags::WEAPON, {}, {}, "..."}; }
//     bool is_weapon(UnitObject*, ItemObject*) const { return true; }
//   };
//
// A method may answer the row's answer type or a std::optional of it (empty
// for "answered nothing"). NativeComponentClass<C> is the registry's class
// entry for such a class: it makes instances of C and holds the call thunk
// of every hook C declares, found at compile time. A method whose
// parameters do not fit its hook's arguments does not build.

#include <concepts>
#include <memory>
#include <type_traits>
#include <vector>

#include "data/database/component.h"
#include "data/database/component_class.h"
#include "data/database/component_registry.h"
#include "engine/component_system/hook_table.h"

namespace qv {

template <typename C>
concept NativeComponentType = std::derived_from<C, Component> && requires {
  { C::spec() } -> std::convertible_to<ComponentSpec>;
};

namespace native_detail {

// A Value answer of none is an answer of nothing.
inline std::optional<Value> value_answer(const Value& value) {
  if (value.is_none()) return std::nullopt;
  return value;
}
inline std::optional<Value> value_answer(std::optional<Value> value) {
  if (!value || value->is_none()) return std::nullopt;
  return value;
}

template <typename T, typename Call>
AnswerOf<T> answer_of(Call&& call) {
  if constexpr (std::is_void_v<T>) {
    call();
  } else if constexpr (std::is_same_v<T, Value>) {
    return value_answer(call());
  } else {
    return AnswerOf<T>(call());
  }
}

using HookFn = ComponentClass::HookFn;

template <typename C>
std::vector<HookFn> item_hook_table() {
  std::vector<HookFn> table(kItemHookCount, nullptr);
#define QV_NATIVE_THUNK(Family, Traits, name, method, T, params, args)                                    \
  if constexpr (requires { &C::method; })                                                                 \
    table[Traits<Family::name>::index] = reinterpret_cast<HookFn>(static_cast<typename Traits<Family::name>::Thunk>( \
        [](Component& component QV_AFTER_COMMA(params)) -> AnswerOf<T> {                          \
          return answer_of<T>([&]() -> decltype(auto) { return static_cast<C&>(component).method args; }); \
        }));
#define QV_NATIVE_STAT_THUNK(Family, Traits, name)                                                        \
  if constexpr (requires { &C::name; })                                                                   \
    table[Traits<Family::name>::index] = reinterpret_cast<HookFn>(static_cast<typename Traits<Family::name>::Thunk>( \
        [](Component& component, const UnitObject& unit, std::string_view stat_nid) -> std::optional<Value> { \
          return stat_entry(static_cast<C&>(component).name(unit), stat_nid);                            \
        }));
#define QV_ITEM_HOOK(name, policy, T, params, args, flags) \
  QV_NATIVE_THUNK(ItemHook, ItemHookTraits, name, name, T, params, args)
#include "engine/component_system/item_hooks.def"
#undef QV_ITEM_HOOK
#define QV_ITEM_METHOD(name, T, params, args) QV_NATIVE_THUNK(ItemHook, ItemHookTraits, name, name, T, params, args)
#define QV_ITEM_STAT_METHOD(name) QV_NATIVE_STAT_THUNK(ItemHook, ItemHookTraits, name)
#include "engine/component_system/item_methods.def"
#undef QV_ITEM_METHOD
#undef QV_ITEM_STAT_METHOD
  return table;
}

template <typename C>
std::vector<HookFn> skill_hook_table() {
  std::vector<HookFn> table(kSkillHookCount, nullptr);
#define QV_SKILL_HOOK(name, policy, T, params, args, flags) \
  QV_NATIVE_THUNK(SkillHook, SkillHookTraits, name, name, T, params, args)
#include "engine/component_system/skill_hooks.def"
#undef QV_SKILL_HOOK
#define QV_SKILL_HOOK(name, policy, T, params, args, flags) \
  QV_NATIVE_THUNK(SkillHook, SkillHookTraits, name##_unconditional, name##_unconditional, T, params, args)
#include "engine/component_system/skill_hooks.def"
#undef QV_SKILL_HOOK
#define QV_SKILL_METHOD(name, T, params, args) QV_NATIVE_THUNK(SkillHook, SkillHookTraits, name, name, T, params, args)
#define QV_SKILL_STAT_METHOD(name) QV_NATIVE_STAT_THUNK(SkillHook, SkillHookTraits, name)
#include "engine/component_system/skill_methods.def"
#undef QV_SKILL_METHOD
#undef QV_SKILL_STAT_METHOD
#undef QV_NATIVE_THUNK
#undef QV_NATIVE_STAT_THUNK
  return table;
}

}  // namespace native_detail

template <NativeComponentType C>
class NativeComponentClass final : public ComponentClass {
 public:
  static constexpr bool kItem = std::derived_from<C, ItemComponent>;

  NativeComponentClass() : ComponentClass(kItem ? ComponentFamily::Item : ComponentFamily::Skill, C::spec()) {
    if constexpr (kItem)
      set_hooks(native_detail::item_hook_table<C>(), item_hook_names());
    else
      set_hooks(native_detail::skill_hook_table<C>(), skill_hook_names());
  }

 protected:
  std::shared_ptr<Component> instantiate() const override { return std::make_shared<C>(); }
};

// Adds the engine class C to the registry of its family.
template <NativeComponentType C>
void register_native(ComponentRegistry& registry) {
  registry.add_native(std::make_shared<NativeComponentClass<C>>());
}

}  // namespace qv
