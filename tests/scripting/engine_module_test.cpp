// The engine's script module as a project's Python code sees it.

#include <gtest/gtest.h>

#include "python_session.h"
#include "scripting/python_run.h"

namespace qv {
namespace {

class EngineModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensure_interpreter();
    run_python(R"(
import quorvane
from quorvane import Component, ItemComponent, SkillComponent, ComponentType, ItemTags, SkillTags

class WeaponRank(ItemComponent):
    nid = 'module_test_rank'
    value = 'E'

class Heal2(ItemComponent):
    nid = 'module_test_heal'

class Listed(SkillComponent):
    nid = 'module_test_listed'
    value = [1, 2]
)");
  }
};

TEST_F(EngineModuleTest, EnumerationsCarryTheEngineTables) {
  const std::pair<const char*, Value> cases[] = {
      {"ComponentType.Bool.value", 0},
      {"ComponentType.Item.value", 12},
      {"ComponentType.Event.value", 80},
      {"ComponentType.NewMultipleOptions.value", 106},
      {"len(ComponentType)", 37},
      {"ItemTags.CUSTOM.value", "custom"},
      {"[t.value for t in ItemTags][0]", "base"},
      {"len(ItemTags)", 17},
      {"[t.value for t in SkillTags][4]", "combat2"},
      {"SkillTags.DEPRECATED.value", "deprecated"},
  };
  for (const auto& [expression, expected] : cases) EXPECT_EQ(evaluate_python(expression), expected) << expression;
}

TEST_F(EngineModuleTest, ComponentBasesFollowTheComponentContract) {
  const std::pair<const char*, Value> cases[] = {
      {"WeaponRank().name()", "Weapon Rank"},
      {"WeaponRank.class_name()", "Weapon Rank"},
      {"Heal2().name()", "Heal"},
      {"Component.author", "Tovrel"},
      {"Component.paired_with", Value::list()},
      {"WeaponRank(None).value", "E"},   // null reads the class default
      {"WeaponRank(0).value", 0},        // 0 and "" are values of their own
      {"WeaponRank('').value", ""},
      {"WeaponRank('C').save()", Value::tuple({"module_test_rank", "C"})},
      {"WeaponRank.copy(WeaponRank('B')).value", "B"},
      {"WeaponRank().defines('value')", true},
      {"WeaponRank().defines('modify_damage')", false},
      {"WeaponRank().item", Value()},
      {"Listed().skill is None and Listed.ignore_conditional is False", true},
  };
  for (const auto& [expression, expected] : cases) EXPECT_EQ(evaluate_python(expression), expected) << expression;
}

TEST_F(EngineModuleTest, SavedListIsACopy) {
  run_python("_listed = Listed()\n_saved = _listed.save()\n_saved[1].append(3)\n");
  EXPECT_EQ(evaluate_python("_listed.value"), Value::list({1, 2}));
}

TEST_F(EngineModuleTest, PythonErrorsBecomeScriptErrors) {
  try {
    run_python("def _fail():\n    raise RuntimeError('boom')\n_fail()\n");
    FAIL() << "no error";
  } catch (const ScriptError& error) {
    EXPECT_EQ(error.text(), "RuntimeError: boom");
    EXPECT_NE(error.traceback().find("Traceback (most recent call last):"), std::string::npos);
    EXPECT_NE(error.traceback().find("in _fail"), std::string::npos);
    EXPECT_TRUE(error.traceback().ends_with("RuntimeError: boom"));
  }
  EXPECT_THROW(evaluate_python("1 +"), ScriptError);
}

}  // namespace
}  // namespace qv
