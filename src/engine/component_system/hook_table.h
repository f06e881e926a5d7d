#pragma once
// The two hook tables (item_hooks.def, skill_hooks.def) expanded into
// run-time metadata and compile-time row traits.
//
// Each family has one index space: ItemHook holds the item table's rows,
// then the component operations of item_methods.def; SkillHook holds the
// skill table's rows, then the `_unconditional` twin of every row, then
// the operations of skill_methods.def. A component class keeps one call
// thunk per index (null where it does not answer), so a dispatcher asks
// `defines` by one array look-up.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/database/component_class.h"
#include "engine/component_system/hook_types.h"
#include "engine/component_system/resolve_policy.h"

namespace qv {

#define QV_UNPAREN(...) __VA_ARGS__
#define QV_EXPAND(...) __VA_ARGS__
// A parenthesised parameter list after a leading comma, or nothing for an
// empty list: `(Component& c QV_AFTER_COMMA(params))`.
#define QV_AFTER_COMMA(params) QV_AFTER_COMMA_I params
#define QV_AFTER_COMMA_I(...) __VA_OPT__(, ) __VA_ARGS__

namespace item_hook_rows {
enum Row : std::size_t {
#define QV_ITEM_HOOK(name, policy, T, params, args, flags) name,
#include "engine/component_system/item_hooks.def"
#undef QV_ITEM_HOOK
  kCount
};
}  // namespace item_hook_rows

enum class ItemHook : std::size_t {
#define QV_ITEM_HOOK(name, policy, T, params, args, flags) name,
#include "engine/component_system/item_hooks.def"
#undef QV_ITEM_HOOK
#define QV_ITEM_METHOD(name, T, params, args) name,
#define QV_ITEM_STAT_METHOD(name) name,
#include "engine/component_system/item_methods.def"
#undef QV_ITEM_METHOD
#undef QV_ITEM_STAT_METHOD
  kCount
};

namespace skill_hook_rows {
enum Row : std::size_t {
#define QV_SKILL_HOOK(name, policy, T, params, args, flags) name,
#include "engine/component_system/skill_hooks.def"
#undef QV_SKILL_HOOK
  kCount
};
}  // namespace skill_hook_rows

enum class SkillHook : std::size_t {
#define QV_SKILL_HOOK(name, policy, T, params, args, flags) name,
#include "engine/component_system/skill_hooks.def"
#undef QV_SKILL_HOOK
#define QV_SKILL_HOOK(name, policy, T, params, args, flags) name##_unconditional,
#include "engine/component_system/skill_hooks.def"
#undef QV_SKILL_HOOK
#define QV_SKILL_METHOD(name, T, params, args) name,
#define QV_SKILL_STAT_METHOD(name) name,
#include "engine/component_system/skill_methods.def"
#undef QV_SKILL_METHOD
#undef QV_SKILL_STAT_METHOD
  kCount
};

inline constexpr std::size_t kItemHookCount = static_cast<std::size_t>(ItemHook::kCount);
inline constexpr std::size_t kSkillHookCount = static_cast<std::size_t>(SkillHook::kCount);
inline constexpr std::size_t kItemRowCount = item_hook_rows::kCount;
inline constexpr std::size_t kSkillRowCount = skill_hook_rows::kCount;

// The `_unconditional` twin of a skill row.
constexpr SkillHook unconditional_twin(SkillHook row) {
  return static_cast<SkillHook>(static_cast<std::size_t>(row) + kSkillRowCount);
}

// One row of a hook table, as run-time metadata.
struct HookInfo {
  std::string_view name;
  std::vector<std::string> args;
  ResolvePolicy policy = ResolvePolicy::UNIQUE;
  bool has_default_value = false;
  bool has_unconditional = false;
  bool inherits_parent = false;
  bool is_cached = false;
};

// ITEM_HOOKS and SKILL_HOOKS: the rows in table order.
const std::vector<HookInfo>& item_hooks();
const std::vector<HookInfo>& skill_hooks();

// The declared type of an argument name ("UnitObject" for `unit`); empty
// for an untyped one.
std::string_view arg_type(std::string_view arg_name);

// The two checks every row passes: an item row names `unit` and `item`, a
// skill row names `unit`. Throws std::invalid_argument with "Expected
// 'unit' and 'item' in args for hook <name>" (items) or "Expected 'unit' in
// args for hook <name>" (skills).
void check_hook_row(ComponentFamily family, const HookInfo& row);

// The name of every index of the family (rows, twins, operations), in
// index order.
std::span<const std::string_view> item_hook_names();
std::span<const std::string_view> skill_hook_names();

// --- Compile-time traits of each row and operation ---
// Thunk: how a dispatcher calls a component's operation. Answer: the
// component's answer type (void for none).
template <ItemHook H>
struct ItemHookTraits;
template <SkillHook H>
struct SkillHookTraits;

// Stat-map operations answer the entry of one stat (0 when absent).
using ItemStatThunk = std::optional<Value> (*)(Component&, const UnitObject& unit, std::string_view stat_nid);
using SkillStatThunk = std::optional<Value> (*)(Component&, const UnitObject& unit, std::string_view stat_nid);

#define QV_HOOK_TRAITS(Family, name, P, T, params, flag_bits)                                         \
  template <>                                                                                         \
  struct Family##Traits<Family::name> {                                                               \
    using Answer = T;                                                                                 \
    using Thunk = AnswerOf<T> (*)(Component& QV_AFTER_COMMA(params));                          \
    static constexpr ResolvePolicy policy = ResolvePolicy::P;                                         \
    static constexpr unsigned flags = [] {                                                            \
      using namespace hook_flags;                                                                     \
      return static_cast<unsigned>(flag_bits);                                                        \
    }();                                                                                              \
    static constexpr std::string_view hook_name = #name;                                              \
    static constexpr std::size_t index = static_cast<std::size_t>(Family::name);                       \
  };

#define QV_ITEM_HOOK(name, policy, T, params, args, flags) QV_HOOK_TRAITS(ItemHook, name, policy, T, params, flags)
#include "engine/component_system/item_hooks.def"
#undef QV_ITEM_HOOK
#define QV_ITEM_METHOD(name, T, params, args) QV_HOOK_TRAITS(ItemHook, name, NO_RETURN, T, params, NONE)
#define QV_ITEM_STAT_METHOD(name)                                                       \
  template <>                                                                           \
  struct ItemHookTraits<ItemHook::name> {                                               \
    using Thunk = ItemStatThunk;                                                        \
    static constexpr std::string_view hook_name = #name;                                \
    static constexpr std::size_t index = static_cast<std::size_t>(ItemHook::name);       \
  };
#include "engine/component_system/item_methods.def"
#undef QV_ITEM_METHOD
#undef QV_ITEM_STAT_METHOD

#define QV_SKILL_HOOK(name, policy, T, params, args, flags) QV_HOOK_TRAITS(SkillHook, name, policy, T, params, flags)
#include "engine/component_system/skill_hooks.def"
#undef QV_SKILL_HOOK
#define QV_SKILL_HOOK(name, policy, T, params, args, flags) \
  QV_HOOK_TRAITS(SkillHook, name##_unconditional, policy, T, params, NONE)
#include "engine/component_system/skill_hooks.def"
#undef QV_SKILL_HOOK
#define QV_SKILL_METHOD(name, T, params, args) QV_HOOK_TRAITS(SkillHook, name, NO_RETURN, T, params, NONE)
#define QV_SKILL_STAT_METHOD(name)                                                      \
  template <>                                                                           \
  struct SkillHookTraits<SkillHook::name> {                                             \
    using Thunk = SkillStatThunk;                                                       \
    static constexpr std::string_view hook_name = #name;                                \
    static constexpr std::size_t index = static_cast<std::size_t>(SkillHook::name);      \
  };
#include "engine/component_system/skill_methods.def"
#undef QV_SKILL_METHOD
#undef QV_SKILL_STAT_METHOD

#undef QV_HOOK_TRAITS

// The component's thunk for a hook, or null when its class does not
// answer it.
template <ItemHook H>
typename ItemHookTraits<H>::Thunk item_thunk(const Component& component) {
  return reinterpret_cast<typename ItemHookTraits<H>::Thunk>(component.component_class().hook(ItemHookTraits<H>::index));
}
template <SkillHook H>
typename SkillHookTraits<H>::Thunk skill_thunk(const Component& component) {
  return reinterpret_cast<typename SkillHookTraits<H>::Thunk>(
      component.component_class().hook(SkillHookTraits<H>::index));
}

// The entry of one stat in a stat-change map (a dict, or a list of
// [stat, amount] pairs); 0 when absent.
Value stat_entry(const Value& map, std::string_view stat_nid);

}  // namespace qv
