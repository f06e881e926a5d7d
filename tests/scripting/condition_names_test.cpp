// The whole name table of condition texts on the demo's Prologue: the
// modules, the query functions, the target system's view and the two sets
// of combat figures.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/component_system/native_components.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "prologue_conditions.h"

namespace qv {
namespace {

using ConditionNames = test::PrologueConditions;

// `x is x` holds for whatever the name stands for, be it a module, a function or None, so an error
// can come only from a name that does not resolve. Names such as unit and target are expected to
// resolve although no unit is passed in.
TEST_F(ConditionNames, EveryModuleAndQueryNameResolves) {
  const std::vector<std::string> names = {
      "math", "random", "re", "logging", "Any", "Dict", "utils", "static_random", "engine", "cf", "RECORDS", "DB",
      "RESOURCES", "item_funcs", "unit_funcs", "movement_funcs", "item_system", "skill_system", "combat_calcs",
      "combat_calcs_no_dynamic", "get_context", "evaluate", "unit1", "unit", "unit2", "target", "position",
      "check_pair", "check_default", "game", "target_system", "logger", "get_item", "get_subitem", "has_item",
      "get_skill", "has_skill", "get_klass", "get_class", "get_closest_allies", "get_units_within_distance",
      "get_allies_within_distance", "get_units_in_area", "get_debuff_count", "get_units_in_region",
      "any_unit_in_region", "is_dead", "u", "v", "get_support_rank", "get_terrain", "has_achievement",
      "check_shove", "check_bypass_shove"};
  for (const std::string& name : names) EXPECT_EQ(error_of(name + " is " + name), "(no error)") << name;
  EXPECT_EQ(evaluate("all(k in game.query_engine.func_dict for k in ('get_class', 'game', 'logger'))"), Value(true));
  EXPECT_EQ(evaluate("logger.name, logger.propagate"), Value::tuple({Value("query_engine"), Value(false)}));
  EXPECT_EQ(evaluate("get_class is get_klass"), Value(true));
}

TEST_F(ConditionNames, QueriesAnswerOnThePrologue) {
  // The corners (0, 0) and (19, 13) span the whole 20 by 14 map, so the count is that of the units
  // placed on it.
  EXPECT_EQ(evaluate("len(get_units_in_area((0, 0), (19, 13)))"), Value(7));
  EXPECT_EQ(evaluate("u('Alden').nid"), Value("Alden"));
  EXPECT_EQ(evaluate("get_terrain(u('Alden')) == get_terrain(u('Alden').position)"), Value(true));
  EXPECT_EQ(evaluate("get_class('Alden').nid == u('Alden').klass"), Value(true));
  EXPECT_EQ(evaluate("v('nothing here', 3)"), Value(3));
  // With nothing recorded behind them, the queries still answer without an error: False twice, and
  // None for the support rank.
  EXPECT_EQ(evaluate("is_dead('Alden'), has_achievement('any'), get_support_rank('Alden', 'Vesk')"),
            Value::tuple({Value(false), Value(false), Value()}));
  EXPECT_EQ(evaluate("item_funcs.get_max_range(u('Alden')) >= 1"), Value(true));
  EXPECT_EQ(evaluate("movement_funcs.get_movement_group(u('Alden')) != ''"), Value(true));
  EXPECT_EQ(evaluate("skill_system.check_ally(u('Alden'), u('Alden'))"), Value(true));
  EXPECT_EQ(evaluate("DB.items.get('Longbow').nid"), Value("Longbow"));
  // Distance counts steps along the axes: 2 + 3 = 5.
  EXPECT_EQ(evaluate("utils.calculate_distance((0, 0), (2, 3))"), Value(5));
  // The main set asks the installed calculator (none here: no value); the
  // expression copy is the engine's own, without compute_advantage_attr.
  EXPECT_EQ(evaluate("combat_calcs.damage(u('Alden'), None)"), Value());
  EXPECT_EQ(evaluate("combat_calcs_no_dynamic.damage(u('Alden'), None)"), Value(10));
  EXPECT_EQ(evaluate("hasattr(combat_calcs, 'compute_advantage_attr'), "
                     "hasattr(combat_calcs_no_dynamic, 'compute_advantage_attr')"),
            Value::tuple({Value(true), Value(false)}));
}

TEST_F(ConditionNames, TheTargetSystemViewReachesTheWholeDemoMap) {
  GameState& g = game();
  auto archer = std::make_shared<UnitObject>("test_archer");
  archer->team = "player";
  archer->klass = "Lord";
  archer->stats.set("MOV", 3);
  g.register_unit(archer);
  g.arrive(*archer, Point{7, 5});
  std::vector<std::shared_ptr<ItemComponent>> components;
  // An empty value goes to the components that take none; the two range components set the reach
  // from 2 to 99.
  for (const auto& [nid, value] : std::vector<std::pair<std::string, Value>>{
           {"weapon", {}}, {"target_enemy", {}}, {"min_range", 2}, {"max_range", 99}})
    components.push_back(std::static_pointer_cast<ItemComponent>(get_item_components().find(nid)->make(value)));
  auto staff = std::make_shared<ItemObject>("test_staff", "Test Staff", "", std::nullopt, Point{},
                                            Data<ItemComponent>(components));
  // The components were made before the item existed, so they can be tied to it only now, ahead of
  // any query about the item.
  staff->point_components_at(staff.get());
  g.register_item(staff);
  archer->add_item(staff);
  g.on_alter_game_state();
  ConditionArgs args;
  // Condition texts reach unit1 under the name unit as well.
  args.unit1 = archer;
  EXPECT_EQ(evaluate("(game.board.width, game.board.height)"), Value::tuple({Value(20), Value(14)}));
  // The reach of 99 covers the map, so only tiles closer than 2 drop out: the archer's own and its
  // four neighbours. That is 20 x 14 = 280, less 5, or 275.
  EXPECT_EQ(evaluate("len(target_system.get_attackable_positions(unit, unit.items[0]))", args), Value(275));
  // A corner has just two neighbours on the map; the expected order is right, then down.
  EXPECT_EQ(evaluate("target_system.get_adjacent_positions((0, 0))"),
            Value::list({Value::tuple({1, 0}), Value::tuple({0, 1})}));
  // A ring at distance d has 4d tiles: 4 for distance 1 and 8 for distance 2 make 12.
  EXPECT_EQ(evaluate("len(target_system.find_manhattan_spheres({1, 2}, 3, 4))"), Value(12));
  // The tile the unit stands on counts as a valid move.
  EXPECT_EQ(evaluate("(7, 5) in game.path_system.get_valid_moves(unit, force=True)", args), Value(true));
}

}  // namespace
}  // namespace qv
