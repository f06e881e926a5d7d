/*
 * Expands the hook definition tables into run-time rows and name lists, and looks up argument
 * types and stat entries. The macros turn each row's arguments into text, which is split back into
 * names. Rows are built on the first call and then shared by reference, while the name arrays are
 * fixed at compile time in the order of the hook enums, so that one index serves both.
 */
#include "engine/component_system/hook_table.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "data/database/component.h"

namespace qv {

namespace {

// "(unit, item)" -> {"unit", "item"}
std::vector<std::string> split_arg_names(std::string_view text) {
  // A name is stored only at a comma or closing parenthesis, so the text must keep its
  // parentheses; "()" gives an empty list.
  std::vector<std::string> names;
  std::string current;
  for (const char c : text) {
    if (c == '(' || c == ' ') continue;
    if (c == ',' || c == ')') {
      if (!current.empty()) names.push_back(std::move(current));
      // A moved-from string has an unspecified value, so it is emptied before the next name
      // starts.
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  return names;
}

HookInfo make_info(std::string_view name, std::string_view args, ResolvePolicy policy, unsigned flags) {
  using namespace hook_flags;
  // Filled by position, so the order must follow the fields of HookInfo: DEFAULT with CACHED gives
  // true, false, false, true.
  return {name, split_arg_names(args), policy, (flags & DEFAULT) != 0, (flags & UNCOND) != 0,
          (flags & PARENT) != 0, (flags & CACHED) != 0};
}

// The lambda lets a row write its flags without a namespace while keeping the using directive out
// of the surrounding code.
#define QV_ROW_INFO(name, P, args, flag_bits)                                                                   \
  make_info(#name, #args, ResolvePolicy::P, [] {                                                                \
    using namespace hook_flags;                                                                                 \
    return static_cast<unsigned>(flag_bits);                                                                    \
  }()),

constexpr std::array kItemHookNames = {
#define QV_ITEM_HOOK(name, policy, T, params, args, flags) std::string_view(#name),
#include "engine/component_system/item_hooks.def"
#undef QV_ITEM_HOOK
#define QV_ITEM_METHOD(name, T, params, args) std::string_view(#name),
#define QV_ITEM_STAT_METHOD(name) std::string_view(#name),
#include "engine/component_system/item_methods.def"
#undef QV_ITEM_METHOD
#undef QV_ITEM_STAT_METHOD
};

// The rows are included twice, plain and then with the suffix, which puts each twin kSkillRowCount
// places after its row, the distance unconditional_twin adds.
constexpr std::array kSkillHookNames = {
#define QV_SKILL_HOOK(name, policy, T, params, args, flags) std::string_view(#name),
#include "engine/component_system/skill_hooks.def"
#undef QV_SKILL_HOOK
#define QV_SKILL_HOOK(name, policy, T, params, args, flags) std::string_view(#name "_unconditional"),
#include "engine/component_system/skill_hooks.def"
#undef QV_SKILL_HOOK
#define QV_SKILL_METHOD(name, T, params, args) std::string_view(#name),
#define QV_SKILL_STAT_METHOD(name) std::string_view(#name),
#include "engine/component_system/skill_methods.def"
#undef QV_SKILL_METHOD
#undef QV_SKILL_STAT_METHOD
};

// Compares only the counts: a table left out of an array stops the build, but two swapped blocks
// would not.
static_assert(kItemHookNames.size() == kItemHookCount);
static_assert(kSkillHookNames.size() == kSkillHookCount);

}  // namespace

const std::vector<HookInfo>& item_hooks() {
  static const std::vector<HookInfo> rows = {
#define QV_ITEM_HOOK(name, policy, T, params, args, flags) QV_ROW_INFO(name, policy, args, flags)
#include "engine/component_system/item_hooks.def"
#undef QV_ITEM_HOOK
  };
  return rows;
}

const std::vector<HookInfo>& skill_hooks() {
  static const std::vector<HookInfo> rows = {
#define QV_SKILL_HOOK(name, policy, T, params, args, flags) QV_ROW_INFO(name, policy, args, flags)
#include "engine/component_system/skill_hooks.def"
#undef QV_SKILL_HOOK
  };
  return rows;
}

std::string_view arg_type(std::string_view arg_name) {
  if (arg_name == "unit" || arg_name == "target") return "UnitObject";
  if (arg_name == "item" || arg_name == "item2") return "ItemObject";
  if (arg_name == "skill") return "SkillObject";
  return {};
}

void check_hook_row(ComponentFamily family, const HookInfo& row) {
  const auto names = [&row](std::string_view arg) {
    return std::find(row.args.begin(), row.args.end(), arg) != row.args.end();
  };
  if (family == ComponentFamily::Item && !(names("unit") && names("item")))
    throw std::invalid_argument(fmt::format("Expected 'unit' and 'item' in args for hook {}", row.name));
  if (family == ComponentFamily::Skill && !names("unit"))
    throw std::invalid_argument(fmt::format("Expected 'unit' in args for hook {}", row.name));
}

// The spans view static arrays, so they stay valid for the whole run.
std::span<const std::string_view> item_hook_names() { return kItemHookNames; }
std::span<const std::string_view> skill_hook_names() { return kSkillHookNames; }

Value stat_entry(const Value& map, std::string_view stat_nid) {
  if (map.is_dict()) {
    const Value* found = map.find_text(stat_nid);
    return found ? *found : Value(0);
  }
  if (map.is_sequence()) {
    // The first matching pair wins and entries of another shape are passed over: for "STR",
    // [["STR", 2], ["STR", 5]] gives 2.
    for (const Value& pair : map.items())
      if (pair.is_sequence() && pair.items().size() == 2 && pair.items()[0].is_string() &&
          pair.items()[0].as_string() == stat_nid)
        return pair.items()[1];
  }
  // Reached by a list without the stat and by a value that is neither dict nor sequence.
  return Value(0);
}

}  // namespace qv
