// Scripts build engine actions by class name and apply them through the
// runner, as event scripts and project code do; the game's recorded draws
// are reachable from Python and logged like the engine's own.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/actions/action_log.h"
#include "engine/actions/action_registry.h"
#include "engine/actions/engine_actions.h"
#include "engine/actions/growth_class_actions.h"
#include "engine/actions/item_actions.h"
#include "engine/actions/markers.h"
#include "engine/actions/object_data_actions.h"
#include "engine/actions/random_state_actions.h"
#include "engine/actions/unit_vital_actions.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/conditions.h"
#include "harness/singletons.h"
#include "python_session.h"
#include "scripting/python_conditions.h"
#include "scripting/python_run.h"
#include "utilities/static_random.h"

namespace qv {
namespace {

// Gives each test a fresh game with the engine's actions registered and one unit, U, standing at
// (1, 1), which scripts reach through the Python globals game and u. The position turns up in the
// expected log texts, so moving the unit here changes them.
class ActionModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensure_interpreter();
    test::reset_singletons();
    register_engine_actions(game().action_registry());
    // A fixed seed makes the draws repeatable; the test of recorded draws names 3 and 6 as its
    // first two results.
    static_random::set_seed(0);
    auto unit = std::make_shared<UnitObject>("U");
    unit->position = Point{1, 1};
    game().register_unit(unit);
    // The condition module offers `evaluate`, through which a script reaches
    // the game object as condition texts see it.
    evaluator_ = make_python_condition_evaluator();
    evaluator_->evaluate("0", ConditionArgs{});
    run_python(R"(
from quorvane import action
from quorvane.conditions import evaluate
game = evaluate('game')
u = game.get_unit('U')
)");
  }
  // The interpreter's globals outlive a test, so the names the scripts bind are popped by hand,
  // with None as the default for those a test never made. This comes before the reset, so that
  // Python lets go of its game and unit views first. A test that binds such a view to a new global
  // has to add the name to this list.
  void TearDown() override {
    run_python("for name in ('game', 'u', 'start', 'record', 'quiet', 'it', 'move', 'fade'):\n    globals().pop(name, None)\n");
    test::reset_singletons();
  }

  static std::vector<std::string> entries() {
    std::vector<std::string> names;
    for (const auto& entry : game().action_log().actions) names.push_back(entry->text());
    return names;
  }

  std::unique_ptr<ConditionEvaluator> evaluator_;
};

// The runner's do and execute both log, giving three entries for three calls, while the methods
// called on quiet itself leave none.
TEST_F(ActionModuleTest, TheRunnerLogsTopLevelActionsAndDirectCallsLogNothing) {
  run_python(R"(
action.do(action.MarkPhase('player'))
start = action.MarkActionGroupStart(u, 'free')
action.do(start)
action.execute(action.Message('U attacked V'))
quiet = action.Message('not logged')
quiet.do()
quiet.execute()
quiet.reverse()
)");
  EXPECT_EQ(entries(), (std::vector<std::string>{"MarkPhase: phase_name: player",
                                                 "MarkActionGroupStart: unit: Unit U: (1, 1), state: free",
                                                 "Message: message: U attacked V"}));
  // Undoing a logged action at top level takes it and every later entry.
  run_python("action.reverse(start)\n");
  // start was the second of three entries, so undoing it also drops the Message after it and
  // leaves MarkPhase alone.
  EXPECT_EQ(entries(), (std::vector<std::string>{"MarkPhase: phase_name: player"}));

  game().action_log().stop_recording();
  run_python("action.do(action.LockTurnwheel(True))\n");
  EXPECT_EQ(entries().size(), 1u) << "nothing is logged while the log does not record";
  game().action_log().start_recording();
  run_python("action.do(action.LockTurnwheel(lock=False))\n");
  EXPECT_EQ(entries().back(), "LockTurnwheel: lock: False");
}

// The `is` checks ask for the very same Python object: reading a unit field or restoring a saved
// unit must give back the view u already holds, not an equal copy. In saved form, values become
// tagged pairs, so the unit is ('unit', 'U') and the state ('generic', 'ai'), with lists nesting
// such pairs.
TEST_F(ActionModuleTest, FieldsReadAsAttributesWithObjectsAsTheirLiveViews) {
  run_python(R"(
start = action.MarkActionGroupStart(u, state='ai')
record = action.RecordOtherRandomState(5, 9)
)");
  const std::pair<const char*, Value> cases[] = {
      {"start.unit is u", true},
      {"start.state", "ai"},
      {"record.old, record.new", Value::tuple({5, 9})},
      {"repr(action.MarkPhase('enemy'))", "MarkPhase: phase_name: enemy"},
      {"start.save()", Value::tuple({"MarkActionGroupStart",
                                     Value::dict({{"unit", Value::tuple({"unit", "U"})},
                                                  {"state", Value::tuple({"generic", "ai"})}})})},
      {"action.Action.save_obj([u, 3])",
       Value::tuple({"list", Value::list({Value::tuple({"unit", "U"}), Value::tuple({"generic", 3})})})},
      {"action.Action.restore_obj(('unit', 'U')) is u", true},
      {"start.persist_through_menu_cancel", false},
      {"isinstance(start, action.Action)", true},
  };
  for (const auto& [expression, expected] : cases) EXPECT_EQ(evaluate_python(expression), expected) << expression;
}

// Positions, paths and variable values come from Python as pairs, lists
// of pairs and plain values.
TEST_F(ActionModuleTest, ScriptsBuildMovementAndTurnActionsFromPlainValues) {
  run_python(R"(
action.do(action.SetGameVar('gold', [1, 2]))
action.do(action.SetPosition(u, (3, 4)))
move = action.Move(u, (5, 4), path=[(5, 4), (4, 4), (3, 4)], speed=90)
fade = action.FadeIn(u, (0, 0), fade_direction='west')
)");
  EXPECT_EQ(game().game_vars.get("gold"), Value::list({1, 2}));
  EXPECT_EQ(game().get_unit("U")->position, (Point{3, 4}));
  // Move and FadeIn are built but not applied, so only their fields are read. old_pos is (3, 4),
  // not the starting (1, 1), because Move takes the unit's position when it is built and
  // SetPosition has run by then.
  const std::pair<const char*, Value> cases[] = {
      {"move.speed", 90},
      {"move.old_pos", Value::list({3, 4})},
      {"len(move.path)", 3},
      {"fade.fade_direction", "west"},
      {"isinstance(action.HasAttacked(u), action.Action)", true},
  };
  for (const auto& [expression, expected] : cases) EXPECT_EQ(evaluate_python(expression), expected) << expression;
  EXPECT_THROW(run_python("action.Move(u, None)\n"), ScriptError);
  // SetGameVar and SetPosition are the two entries; building an action logs nothing, nor does the
  // Move refused for having None as its target.
  EXPECT_EQ(entries().size(), 2u);
}

TEST_F(ActionModuleTest, ScriptsCannotDefineActionClassesOrHandTheRunnerNothing) {
  // Each script fails for its own reason: an unknown field, a subclass of the base, a subclass of
  // a concrete action, None for the runner, a missing argument and an unknown class. Louder is
  // never instantiated, so for it the class statement itself must throw.
  const char* refused[] = {
      "start = action.MarkActionGroupStart(u, 'free')\nstart.missing\n",
      "class Mine(action.Action):\n    pass\nMine()\n",
      "class Louder(action.Message):\n    pass\n",
      "action.do(None)\n",
      "action.MarkPhase()\n",
      "action.NoSuchAction('x')\n",
  };
  for (const char* script : refused) {
    EXPECT_THROW(run_python(script), ScriptError) << script;
  }
  EXPECT_TRUE(entries().empty());
}

TEST_F(ActionModuleTest, TheGamesRecordedDrawsAreLoggedAndRewind) {
  EXPECT_EQ(evaluate_python("game.get_random(1, 6)"), Value(3));
  EXPECT_EQ(evaluate_python("game.get_random(1, 6)"), Value(6));
  EXPECT_EQ(entries().size(), 2u);
  // Two draws take two backward steps to undo; the next draw then gives 3 again, so the random
  // state went back with the log.
  game().action_log().run_action_backward();
  game().action_log().run_action_backward();
  game().action_log().finalize();
  EXPECT_EQ(evaluate_python("game.get_random(1, 6)"), Value(3));

  const Value first = evaluate_python("game.get_random_choice(['a', 'b', 'c', 'd'], 7)");
  EXPECT_EQ(evaluate_python("game.get_random_choice(['a', 'b', 'c', 'd'], seed=7)"), first);
  // The one entry is the redrawn 3: the two undone draws have left the log by now, and the two
  // choices with seed 7 added nothing.
  EXPECT_EQ(entries().size(), 1u) << "a seeded choice logs nothing";
  // A weight of 0 rules out 'a', so the result is 'b' whatever the random state.
  EXPECT_EQ(evaluate_python("game.get_random_weighted_choice(['a', 'b'], [0, 5])"), Value("b"));
  const Value fraction = evaluate_python("game.get_random_float()");
  EXPECT_TRUE(fraction.is_float() && fraction.as_number() >= 0 && fraction.as_number() < 1);
  EXPECT_EQ(evaluate_python("game.get_random_choice(('x',))"), Value("x"));
  // The four are the redrawn 3, the weighted choice, the float and the choice from a single value,
  // which is logged although its outcome is certain.
  EXPECT_EQ(entries().size(), 4u);
  for (const std::string& entry : entries()) EXPECT_EQ(entry.rfind("RecordOtherRandomState", 0), 0u) << entry;
}

TEST_F(ActionModuleTest, ComponentsBuildTheItemDataAndWeaponExperienceActions) {
  auto rock = std::make_shared<ItemObject>("Rock", "Rock", "");
  rock->data.set_item(Value("uses"), Value(3));
  game().register_item(rock);
  const std::shared_ptr<UnitObject> unit = game().get_unit("U");
  const int hp = unit->get_hp();
  run_python("it = game.get_item(" + std::to_string(rock->uid) + ")\n" + R"(
action.do(action.GiveItem(u, it))
action.do(action.MakeItemDroppable(unit=u, item=it))
action.do(action.SetObjData(it, 'uses', 1))
action.do(action.GainWexp(u, it, 5))
action.do(action.RemoveItem(u, it))
action.do(action.DropItem(u, it))
action.do(action.ChangeFatigue(u, 2))
action.do(action.ChangeHP(u, -2))
action.do(action.SetMana(u, 0))
)");
  std::vector<std::string> classes;
  for (const auto& entry : game().action_log().actions) classes.emplace_back(entry->class_name());
  EXPECT_EQ(classes, (std::vector<std::string>{"GiveItem", "MakeItemDroppable", "SetObjData", "GainWexp",
                                               "RemoveItem", "DropItem", "ChangeFatigue", "ChangeHP", "SetMana"}));
  EXPECT_EQ(unit->get_hp(), std::max(0, hp - 2));
  EXPECT_EQ(unit->get_fatigue(), 2);
  // RemoveItem took the rock away, so finding it here shows that DropItem put it back among the
  // unit's items.
  EXPECT_EQ(unit->items, std::vector<std::shared_ptr<ItemObject>>{rock});
  EXPECT_FALSE(rock->droppable) << "a dropped item is no longer droppable";
  EXPECT_EQ(rock->data.get("uses"), Value(1));
  EXPECT_THROW(run_python("action.SetObjData(None, 'uses', 1)\n"), ScriptError);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST_F(ActionModuleTest, ScriptsGiveAndTakeSkillsByNidOrObjectWithTheirSource) {
  auto prefab = std::make_shared<SkillPrefab>("Rescue", "Rescue", "");
  db().skills.append(prefab, true);
  run_python(R"(
action.do(action.AddSkill(u, 'Rescue', source='V', source_type='traveler'))
action.do(action.RemoveSkill(u, 'Rescue'))
)");
  const std::shared_ptr<UnitObject> unit = game().get_unit("U");
  ASSERT_EQ(unit->all_skills().size(), 1u) << "a traveler's skill needs its source";
  EXPECT_EQ(unit->skill_entries().front().source_type, SourceType::TRAVELER);
  // Naming the same source and type that AddSkill was given is what lets the removal through; the
  // call without them left the skill in place.
  run_python("action.do(action.RemoveSkill(u, 'Rescue', source='V', source_type='traveler'))\n");
  EXPECT_TRUE(unit->all_skills().empty());
  EXPECT_THROW(run_python("action.AddSkill(u, 'Rescue', source_type='nowhere')\n"), ScriptError);
}

}  // namespace
}  // namespace qv
