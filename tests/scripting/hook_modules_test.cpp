// `item_system` and `skill_system` from a condition text: every hook of the
// two hook tables is reachable under its own name, and a call gives the
// dispatcher's answer on the Prologue.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/component_system/item_system.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "prologue_conditions.h"

namespace qv {
namespace {

using HookModules = test::PrologueConditions;

TEST_F(HookModules, EveryHookIsReachableByName) {
  std::vector<std::string> item_hooks = {"available", "stat_change", "valid_targets", "target_restrict",
                                         "range_restrict", "splash"};
#define QV_ITEM_HOOK(name, policy, T, params, args, flags) item_hooks.push_back(#name);
#include "engine/component_system/item_hooks.def"
#undef QV_ITEM_HOOK
  std::vector<std::string> skill_hooks;
#define QV_SKILL_HOOK(name, policy, T, params, args, flags) skill_hooks.push_back(#name);
#include "engine/component_system/skill_hooks.def"
#undef QV_SKILL_HOOK
  for (const std::string& name : item_hooks)
    EXPECT_EQ(evaluate("callable(item_system." + name + ")"), Value(true)) << name;
  for (const std::string& name : skill_hooks)
    EXPECT_EQ(evaluate("callable(skill_system." + name + ")"), Value(true)) << name;
}

TEST_F(HookModules, CallsGiveTheDispatchersAnswers) {
  const std::shared_ptr<UnitObject> alden = game().get_unit("Alden");
  ItemObject& sword = *alden->items.front();
  ConditionArgs args;
  args.unit1 = alden;
  const std::vector<test::TextCase> cases = {
      {"item_system.is_weapon(unit, unit.items[0]), item_system.is_spell(unit, unit.items[0])",
       Value::tuple({item_system::is_weapon(alden.get(), &sword), item_system::is_spell(alden.get(), &sword)})},
      {"item_system.available(unit, unit.items[0])", Value(item_system::available(alden.get(), &sword))},
      // A unit is its own ally; the offset adds to the constant item count.
      {"skill_system.check_ally(unit, unit), "
       "item_funcs.get_num_items(unit) - DB.get_constant('num_items') == skill_system.num_items_offset(unit)",
       Value::tuple({true, true})},
  };
  for (const test::TextCase& c : cases) EXPECT_EQ(evaluate(c.text, args), c.expected) << c.text;
}

}  // namespace
}  // namespace qv
