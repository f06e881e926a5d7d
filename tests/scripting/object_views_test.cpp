// The Python view of units, items, skills and their components, seen from
// condition texts as project code sees them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/database/component_registry.h"
#include "data/database/database.h"
#include "engine/component_system/native_components.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "harness/singletons.h"
#include "python_session.h"
#include "scripting/python_conditions.h"

namespace qv {
namespace {

// Sets up one registered unit, Alden, carrying two items, and runs texts against them. The sword
// has a uses component and the rock has none, so one text can read a component that is there and
// one that is not.
class ObjectViews : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensure_interpreter();
    register_native_components();
    evaluator_ = make_python_condition_evaluator();

    // The record's nid matches the unit's prefab_nid, which is how unit.learned_skills finds it:
    // the unit object itself is given no such field here.
    UnitPrefab record;
    record.nid = "Alden";
    record.learned_skills = {{1, "Focus"}, {10, "Vantage"}};
    db().units.append(record);

    alden_ = std::make_shared<UnitObject>("Alden");
    alden_->prefab_nid = "Alden";
    alden_->position = Point{3, 4};
    alden_->stats = {{"STR", 5}, {"SKL", 3}};
    sword_ = std::make_shared<ItemObject>("Sword", "Sword", "");
    // The component's value and the uses entry in data are two separate numbers that both start at
    // 46; the write-through test lowers each on its own.
    sword_->components.append(get_item_components().restore_component(Value::list({Value("uses"), Value(46)})));
    sword_->point_components_at(sword_.get());
    sword_->data.set_item(Value("uses"), Value(46));
    rock_ = std::make_shared<ItemObject>("Rock", "Rock", "");
    alden_->items = {sword_, rock_};
    game().register_unit(alden_);
    game().register_item(sword_);
    game().register_item(rock_);
  }
  void TearDown() override { test::reset_singletons(); }

  // Reads both item pointers for their memo keys on every call, so sword_ and rock_ must be set; a
  // test that has reset one has to call evaluator_ directly.
  Value evaluate(const std::string& text) {
    ConditionArgs args{alden_, nullptr, std::nullopt, Value::dict()};
    args.local_args.set_item(Value("item"), sword_->memo_key());
    args.local_args.set_item(Value("rock"), rock_->memo_key());
    return evaluator_->evaluate(text, args);
  }
  std::string error_of(const std::string& text) {
    try {
      evaluate(text);
    } catch (const ScriptError& error) {
      return error.text();
    }
    return "(no error)";
  }

  std::unique_ptr<ConditionEvaluator> evaluator_;
  std::shared_ptr<UnitObject> alden_;
  std::shared_ptr<ItemObject> sword_, rock_;
};

TEST_F(ObjectViews, PrintableFormsIdentityAndEquality) {
  const struct {
    const char* text;
    Value expected;
  } cases[] = {
      {"str(unit)", Value("Unit Alden: (3, 4)")},
      {"repr(unit)", Value("Unit Alden: (3, 4)")},
      {"str(item)", Value("Item: Sword " + std::to_string(sword_->uid))},
      {"unit is unit1 and unit is game.get_unit('Alden') and unit.items[0] is item", Value(true)},
      {"item == game.get_item(item.uid) and item != rock and item != unit", Value(true)},
      {"len({unit, game.get_unit('Alden'), item, rock, item})", Value(3)},
      {"unit.items[0].uid == item.uid and unit.items[1].uses is None", Value(true)},
  };
  // The set case gives 3 because views of one object hash and compare alike: it has five entries,
  // with the unit and the sword each named twice.
  for (const auto& c : cases) EXPECT_EQ(evaluate(c.text), c.expected) << c.text;

  // Another unit object of the same nid is equal and hashes alike.
  auto twin = std::make_shared<UnitObject>("Alden");
  const ConditionArgs args{alden_, twin, std::nullopt, Value::dict()};
  EXPECT_EQ(evaluator_->evaluate("unit1 == unit2 and unit1 is not unit2 and len({unit1, unit2}) == 1", args),
            Value(true));
}

TEST_F(ObjectViews, UnitReadsFallThroughToItsRecordElseRaise) {
  EXPECT_EQ(evaluate("unit.learned_skills"),
            Value::list({Value::list({Value(1), Value("Focus")}), Value::list({Value(10), Value("Vantage")})}));
  EXPECT_EQ(evaluate("(unit.stats['STR'], unit.stat_bonus('STR'), 'SKL' in unit.stats, unit.get_stat('SKL'))"),
            Value::tuple({Value(5), Value(0), Value(true), Value(3)}));
  EXPECT_NE(error_of("unit.foo").find("AttributeError: UnitObject has no attribute foo"), std::string::npos);
  // A unit without a record answers no record field.
  alden_->prefab_nid = "Generic";
  EXPECT_NE(error_of("unit.learned_skills").find("UnitObject has no attribute learned_skills"), std::string::npos);
  // Python's hasattr turns only an AttributeError into False, so this also pins the type of the
  // exception.
  EXPECT_EQ(evaluate("hasattr(unit, 'foo')"), Value(false));
}

TEST_F(ObjectViews, ChangesWriteThroughToTheEngineObjects) {
  // Assignments are statements, so they go through exec, which is itself a call and fits in an
  // expression.
  evaluate("exec(\"item.data['uses'] -= 1\")");
  EXPECT_EQ(*sword_->data.find("uses"), Value(45));

  // The list starts as [1, 2], grows to [1, 2, 3] and ends as [9, 2, 3]. Each step looks the list
  // up again through data, so each change must have landed in the engine's value.
  evaluate("exec(\"item.data['charges'] = [1, 2]; item.data['charges'].append(3); item.data['charges'][0] = 9\")");
  EXPECT_EQ(*sword_->data.find("charges"), Value::list({Value(9), Value(2), Value(3)}));

  // A proxy kept across a change of the item finds the value afresh.
  evaluate("exec(\"import quorvane; quorvane.kept = item.data\")");
  sword_->data = Value::dict({{Value("uses"), Value(7)}});
  EXPECT_EQ(evaluate("__import__('quorvane').kept['uses']"), Value(7));
  EXPECT_NE(error_of("__import__('quorvane').kept['charges']").find("KeyError"), std::string::npos);

  // The component goes from 46 to 40 although data now says 7, and STR goes from 5 to 7.
  evaluate("exec(\"item.uses.value -= 6; unit.stats['STR'] += 2; unit.level = 4; unit.position = (5, 6)\")");
  EXPECT_EQ(sword_->component("uses")->value(), Value(40));
  EXPECT_EQ(alden_->stats.get("STR"), 7);
  EXPECT_EQ(alden_->level, 4);
  EXPECT_EQ(alden_->position, (Point{5, 6}));
  EXPECT_EQ(evaluate("(item.uses.item is item, item.uses.nid, rock.uses, rock.data)"),
            Value::tuple({Value(true), Value("uses"), Value(), Value::dict()}));
  evaluate("exec(\"del __import__('quorvane').kept\")");
}

// A view keeps its object alive after the game lets it go.
TEST_F(ObjectViews, AViewSharesOwnershipOfItsObject) {
  evaluate("exec(\"import quorvane; quorvane.kept = item\")");
  std::weak_ptr<ItemObject> watch = sword_;
  // Lets go of the item's holders one after another: the unit's list, the game's registry and the
  // fixture's own pointer. After that the kept view is what holds it.
  alden_->items.clear();
  game().unregister_item(*sword_);
  sword_.reset();
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(evaluator_->evaluate("__import__('quorvane').kept.data['uses']", {}), Value(46));
  evaluator_->evaluate("exec(\"del __import__('quorvane').kept\")", {});
  // CPython frees an object when its last reference goes, so deleting the attribute releases the
  // item at once, with no collection pass.
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace qv
