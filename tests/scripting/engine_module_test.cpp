// The engine's script module as a project's Python code sees it.

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "python_session.h"
#include "scripting/python_run.h"

namespace qv {
namespace {

// Small Python scripts and expressions are run against the `quorvane` module, and their results
// are compared as engine values. SetUp defines three sample components before each test; they and
// the imported names stay in the interpreter's globals, where evaluate_python finds them. The
// tests cover the enumerations, the component base classes, names that are bound only when first
// used, and the way Python errors reach C++ as ScriptError.
class EngineModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensure_interpreter();
    // Each class serves a different case: one has a plain default value, one has a digit in its
    // name and no value of its own, and one has a list, which could be changed through a shared
    // reference.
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
  // The numbers run up to 106 while there are only 37 members, so they have gaps and cannot be
  // derived from position. The indexed tag lookups check the order of the tables, and the lengths
  // fail as soon as an entry is added or dropped.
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
  // Display names are derived from the class name: `WeaponRank` is split at the capital into
  // "Weapon Rank", and `Heal2` loses its digit. `defines` answers true for a member the class sets
  // and false for a hook it leaves out, and a component not yet attached has None as its item or
  // skill.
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
  // `_saved` is a pair of nid and value, so `_saved[1]` is the list. Appending 3 to it must leave
  // the component at [1, 2]; if save handed out the component's own list, editing saved data would
  // change the live component.
  run_python("_listed = Listed()\n_saved = _listed.save()\n_saved[1].append(3)\n");
  EXPECT_EQ(evaluate_python("_listed.value"), Value::list({1, 2}));
}

// The modules of functions and the catalog and record views are bound at
// their first use: whichever route reaches a name first, every route then
// gives that same object, and dir() lists the name before and after.
TEST_F(EngineModuleTest, PartsBoundAtFirstUseAnswerEveryRoute) {
  // The routes below are dealt out in turn by index: `item_system` is first reached by
  // from-import, `skill_system` by attribute, `item_funcs` by getattr, and so on. The 24 names
  // give each route eight of them.
  const std::string names[] = {"item_system", "skill_system", "item_funcs", "unit_funcs", "movement_funcs",
                               "utils", "engine", "cf", "static_random", "RECORDS", "PersistentRecordManager",
                               "DB", "RESOURCES", "CatalogView", "Database", "Resources", "combat_calcs",
                               "combat_calcs_no_dynamic", "CombatBonus", "SupportEffect", "str_utils",
                               "background", "image_mods", "dialog"};
  const std::string first_routes[] = {"from quorvane import {} as _first", "_first = quorvane.{}",
                                      "_first = getattr(quorvane, '{}')"};
  for (std::size_t i = 0; i < std::size(names); ++i) {
    const std::string& name = names[i];
    SCOPED_TRACE(name);
    // Takes the template by value and fills every placeholder, since some expressions hold two or
    // three. The loop ends because the names put in contain no braces themselves.
    const auto with_name = [&](std::string text) {
      for (std::size_t at; (at = text.find("{}")) != std::string::npos;) text.replace(at, 2, name);
      return text;
    };
    EXPECT_EQ(evaluate_python(with_name("dir(quorvane).count('{}')")), 1);
    run_python(with_name(first_routes[i % std::size(first_routes)]));
    run_python(with_name("from quorvane import {} as _imported"));
    // Python reads a chain of `is` as pairwise tests joined by `and`, so one expression proves
    // that all four routes give a single object.
    EXPECT_EQ(evaluate_python(with_name("_first is _imported is quorvane.{} is getattr(quorvane, '{}')")), true);
    // `vars` shows only what is really stored in the module, so this proves that the name is now
    // bound. The count of 1 shows that dir() does not list it a second time beside its unbound
    // entry.
    EXPECT_EQ(evaluate_python(with_name("'{}' in vars(quorvane) and dir(quorvane).count('{}') == 1")), true);
  }
  // Names one part makes together belong together.
  EXPECT_EQ(evaluate_python("isinstance(quorvane.DB, quorvane.Database) and "
                            "isinstance(quorvane.RECORDS, quorvane.PersistentRecordManager)"),
            true);
}

// Each submodule is in sys.modules from the start, empty until its first
// use, so a dotted import reaches it and binds it like any other route.
TEST_F(EngineModuleTest, DottedImportsReachSubmodulesBeforeTheyAreBound) {
  const std::pair<const char*, const char*> cases[] = {
      {"item_system", "weapon_type"},       {"skill_system", "sight_range"},
      {"item_funcs", "is_magic"},           {"unit_funcs", "growth_rate"},
      {"movement_funcs", "get_mcost"},      {"utils", "clamp"},
      {"engine", "Surface"},                {"cf", "SETTINGS"},
      {"static_random", "LCG"},             {"combat_calcs", "can_counterattack"},
      {"combat_calcs_no_dynamic", "can_counterattack"},
      {"str_utils", "get_next_name"},       {"background", "create_background"},
      {"image_mods", "make_translucent"},   {"dialog", "Dialog"},
  };
  for (const auto& [module, name] : cases) {
    const std::string path = std::string("quorvane.") + module;
    SCOPED_TRACE(path + "." + name);
    run_python("from " + path + " import " + name + " as _member\nimport " + path + " as _module\n");
    // One expression checks that the dotted import, the attribute on the package and the entry in
    // `sys.modules` are the same module, and that the member taken from it matches and is listed.
    // `__import__('sys')` is used because an expression cannot hold an import statement.
    EXPECT_EQ(evaluate_python("_module is " + path + " is __import__('sys').modules['" + path + "'] and _member is _module." +
                              name + " and '" + name + "' in dir(_module)"),
              true);
  }
}

// The hook dispatchers are bound one by one, the hand-written operations
// together: each answers by attribute and by from-import and is listed by
// dir() whether bound yet or not.
TEST_F(EngineModuleTest, DispatcherModulesBindEachFunctionAtItsFirstUse) {
  const std::pair<const char*, const char*> cases[] = {
      {"item_system", "modify_damage"}, {"item_system", "weapon_type"},     {"item_system", "available"},
      {"item_system", "get_multi_desc"}, {"skill_system", "sight_range"},   {"skill_system", "get_combat_arts"},
      {"skill_system", "deactivate_all_combat_arts"},
  };
  for (const auto& [module, name] : cases) {
    const std::string path = std::string("quorvane.") + module;
    SCOPED_TRACE(path + "." + name);
    // The listing is checked before the import below, so this test does not itself bind the name
    // first.
    EXPECT_EQ(evaluate_python("'" + std::string(name) + "' in dir(" + path + ")"), true);
    run_python(std::string("from ") + path + " import " + name + " as _imported");
    EXPECT_EQ(evaluate_python("callable(_imported) and _imported is " + path + "." + name), true);
  }
  // Only a few functions are used above, yet both listings exceed 100 names, so dir() must include
  // functions that are still unbound. The comma makes the expression a tuple.
  EXPECT_EQ(evaluate_python("len(dir(quorvane.item_system)) > 100, len(dir(quorvane.skill_system)) > 100"),
            Value::tuple({true, true}));
}

TEST_F(EngineModuleTest, UnknownNamesFailAsOnAnyModule) {
  // `hasattr` gives False only when the lookup raises AttributeError; any other exception would
  // pass through and fail the evaluation.
  EXPECT_EQ(evaluate_python("hasattr(quorvane, 'no_such_part'), 'no_such_part' in dir(quorvane)"),
            Value::tuple({false, false}));
  const std::pair<const char*, const char*> cases[] = {
      {"quorvane.no_such_part", "AttributeError: module 'quorvane' has no attribute 'no_such_part'"},
      {"from quorvane import no_such_part", "ImportError: cannot import name 'no_such_part' from 'quorvane'"},
      {"quorvane.item_system.no_such_hook",
       "AttributeError: module 'quorvane.item_system' has no attribute 'no_such_hook'"},
  };
  for (const auto& [statement, message] : cases) {
    try {
      run_python(statement);
      // Records the failure without leaving the test, so the remaining statements are still tried.
      ADD_FAILURE() << statement << ": no error";
    } catch (const ScriptError& error) {
      // Only the start is compared, because Python may add to the message, for instance a location
      // after a failed from-import.
      EXPECT_TRUE(error.text().starts_with(message)) << statement << ": " << error.text();
    }
  }
}

TEST_F(EngineModuleTest, PythonErrorsBecomeScriptErrors) {
  try {
    // The error is raised inside a function so that the traceback has a named frame to look for.
    // `text` holds just the final line, while `traceback` holds the whole report and ends without
    // a newline.
    run_python("def _fail():\n    raise RuntimeError('boom')\n_fail()\n");
    FAIL() << "no error";
  } catch (const ScriptError& error) {
    EXPECT_EQ(error.text(), "RuntimeError: boom");
    EXPECT_NE(error.traceback().find("Traceback (most recent call last):"), std::string::npos);
    EXPECT_NE(error.traceback().find("in _fail"), std::string::npos);
    EXPECT_TRUE(error.traceback().ends_with("RuntimeError: boom"));
  }
  // This text fails while it is being compiled, before any of it runs, and must still arrive as a
  // ScriptError.
  EXPECT_THROW(evaluate_python("1 +"), ScriptError);
}

}  // namespace
}  // namespace qv
