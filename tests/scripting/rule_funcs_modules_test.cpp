// `item_funcs`, `unit_funcs` and `movement_funcs` from a condition text on
// the demo's Prologue: making items and skills, the inventory walks,
// level-ups and their application, starting skills, unlocking and waiting,
// and the stepping rules each answer what the engine's own rule answers.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/board/movement_rules.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"
#include "engine/rules/unit_funcs.h"
#include "prologue_conditions.h"

namespace qv {
namespace {

using RuleFuncsModules = test::PrologueConditions;

// Each test pairs a condition text with the value that the matching C++ call gives, evaluates the
// text with a unit bound as `unit`, and compares the two. `nids` and `changes` bring C++ results
// into the list and dict shapes that the texts return. The expected side is computed while a table
// is being built, so the C++ calls run before the texts do. The level-up test also changes the
// unit, and there its read-only comparisons come first.
template <typename T>
Value nids(const std::vector<std::shared_ptr<T>>& objects) {
  std::vector<Value> out;
  for (const auto& object : objects) out.emplace_back(object->nid);
  return Value::list(std::move(out));
}

// Gives a stat table as the dict a text returns, with entries in the order of `keys()`.
Value changes(const unit_funcs::StatChanges& table) {
  ValueDict out;
  for (const std::string& nid : table.keys()) out.entries.emplace_back(Value(nid), Value(table.get(nid)));
  return Value(std::move(out));
}

TEST_F(RuleFuncsModules, ItemRulesMakeAndWalkItems) {
  UnitObject& alden = *game().get_unit("Alden");
  // The texts make a Tome Pair of their own, so the two sides hold different objects and can only
  // be compared by nid.
  const auto tome_pair = create_item(nullptr, "Tome Pair");
  // An unknown nid gives None from the single makers and is skipped by the list makers: three
  // entries ending in 'nope' yield two items. A (nid, True) pair sets `droppable`, and a bare nid
  // leaves it false.
  const std::vector<test::TextCase> cases = {
      {"item_funcs.num_stacks(unit, 'Focus')", Value(num_stacks(alden, "Focus"))},
      {"[i.nid for i in item_funcs.get_all_tradeable_items(unit)]", nids(get_all_tradeable_items(alden))},
      {"[i.nid for i in item_funcs.get_all_storeable_items(unit)]", nids(get_all_storeable_items(alden))},
      {"[i.nid for i in item_funcs.get_all_items_from_multi_item(None, item_funcs.create_item(None, 'Tome Pair'))]",
       nids(get_all_items_from_multi_item(*tome_pair))},
      {"[i.nid for i in item_funcs.get_all_items_with_multiitems([item_funcs.create_item(None, 'Tome Pair')])]",
       nids(get_all_items_with_multiitems({tome_pair}))},
      {"item_funcs.create_item(unit, 'Vulnerary').owner_nid, item_funcs.create_item(None, 'nope')",
       Value::tuple({"Alden", Value()})},
      {"[(i.nid, i.droppable) for i in item_funcs.create_items(None, ['Vulnerary', ('Iron Sword', True), 'nope'])]",
       Value::list({Value::tuple({"Vulnerary", false}), Value::tuple({"Iron Sword", true})})},
      {"item_funcs.create_skill(unit, 'Vantage').nid, item_funcs.create_skill(None, 'nope')",
       Value::tuple({"Vantage", Value()})},
      {"[s.nid for s in item_funcs.create_skills(None, ['Canto', 'nope', 'Pavise'])]", Value::list({"Canto", "Pavise"})},
  };
  ConditionArgs args;
  // The texts see `unit1` under the name `unit`.
  args.unit1 = game().get_unit("Alden");
  for (const test::TextCase& c : cases) EXPECT_EQ(evaluate(c.text, args), c.expected) << c.text;
}

TEST_F(RuleFuncsModules, UnitRulesLevelAndApply) {
  const std::shared_ptr<UnitObject> alden = game().get_unit("Alden");
  ConditionArgs args;
  args.unit1 = alden;
  // `get_personal_skills` is asked once with the database record and once with the bare nid; both
  // must resolve to the record that the C++ call is given.
  const std::vector<test::TextCase> reads = {
      {"unit_funcs.growth_contribution(unit, 'HP')", changes(unit_funcs::growth_contribution(*alden, "HP"))},
      {"unit_funcs.get_next_level_up(unit, 2, 'fixed')",
       changes(unit_funcs::get_next_level_up(*alden, 2, std::string("fixed")))},
      {"[s.nid for s in unit_funcs.get_starting_skills(unit)]", nids(unit_funcs::get_starting_skills(*alden))},
      {"[s.nid for s in unit_funcs.get_personal_skills(unit, DB.units.get('Alden'))]",
       nids(unit_funcs::get_personal_skills(*alden, *db().units.get("Alden")))},
      {"[s.nid for s in unit_funcs.get_personal_skills(unit, 'Alden', 1)]",
       nids(unit_funcs::get_personal_skills(*alden, *db().units.get("Alden"), 1))},
      {"[s.nid for s in unit_funcs.get_global_skills(unit)]", nids(unit_funcs::get_global_skills(*alden))},
      {"unit_funcs.can_unlock(unit, 'Village')", Value(unit_funcs::can_unlock(*alden, *game().get_region("Village")))},
  };
  for (const test::TextCase& c : reads) EXPECT_EQ(evaluate(c.text, args), c.expected) << c.text;

  // The changes a text applies land on the unit.
  const NidMap<int> before = alden->stats;
  // The returned totals must match what really landed: a stat that goes from 5 to 7 has to be
  // reported as 2.
  const Value totals = evaluate("unit_funcs.auto_level(unit, 1, 3, 'Fixed')", args);
  for (const std::string& stat : before.keys())
    EXPECT_EQ(totals.get(Value(stat)), Value(alden->stats.get(stat) - before.get(stat))) << stat;
  // Read after `auto_level`, so the checks below measure only the +2 and +5 applied next.
  const int str = alden->stats.get("STR");
  const int hp_growth = alden->growths.get("HP");
  evaluate("unit_funcs.apply_stat_changes(unit, {'STR': 2}, False), unit_funcs.apply_growth_changes(unit, {'HP': 5})",
           args);
  EXPECT_EQ(alden->stats.get("STR"), str + 2);
  EXPECT_EQ(alden->growths.get("HP"), hp_growth + 5);
  // Only the kind of the answer is checked here, not its amounts.
  EXPECT_EQ(evaluate("unit_funcs.difficulty_auto_level(unit, 1, 0)", args).kind(), ValueKind::Dict);
  evaluate("unit_funcs.wait(unit)", args);
  EXPECT_TRUE(alden->finished());

  // An unknown region or unit nid must surface as Python's ValueError, not as None or false.
  for (const std::string text : {"unit_funcs.can_unlock(unit, 'nope')", "unit_funcs.get_personal_skills(unit, 'nope')"})
    EXPECT_NE(error_of(text, args).find("ValueError"), std::string::npos) << text << ": " << error_of(text, args);
}

TEST_F(RuleFuncsModules, MovementRulesJudgeSteps) {
  const std::shared_ptr<UnitObject> alden = game().get_unit("Alden");
  // Both positions are optionals read without a check, so Brisa and Vesk must be standing on the
  // board.
  const Point ally = *game().get_unit("Brisa")->position;
  const Point enemy = *game().get_unit("Vesk")->position;
  ConditionArgs args;
  args.unit1 = alden;
  // Writes a point as a Python tuple, so {3, 4} becomes "(3, 4)" inside the text.
  const auto at = [](Point p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; };
  // The enemy's tile is asked about twice: plainly, matching the engine's answer, and with
  // `event=True`, which must be true.
  const std::vector<test::TextCase> cases = {
      {"movement_funcs.check_position(unit, " + at(ally) + ")",
       Value(movement_funcs::check_position(*alden, ally))},
      {"movement_funcs.check_position(unit, " + at(enemy) + "), movement_funcs.check_position(unit, " + at(enemy) +
           ", event=True)",
       Value::tuple({movement_funcs::check_position(*alden, enemy), true})},
      {"movement_funcs.check_region_interrupt(unit)", Value::list({})},
      {"movement_funcs.handle_terrain_traversal(unit, unit.position, True)", Value()},
  };
  for (const test::TextCase& c : cases) EXPECT_EQ(evaluate(c.text, args), c.expected) << c.text;
  // Pins the plain answer to false; if it were true, the `event=True` case above would show no
  // difference.
  EXPECT_FALSE(movement_funcs::check_position(*alden, enemy));
}

}  // namespace
}  // namespace qv
