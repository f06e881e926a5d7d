// Loading a project's custom component module into the registries.

#include "scripting/custom_components.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/component_system/native_components.h"
#include "data/database/component_registry.h"
#include "engine/component_system/skill_components.h"
#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "python_session.h"
#include "scripting/python_run.h"
#include "harness/log_capture.h"
#include "harness/test_support.h"
#include "utilities/errors.h"
#include "utilities/logging.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Each test writes a small Python package into a scratch project or takes the demo's, loads it
// through Resources and looks at what the registries and the interpreter hold afterwards. The
// interpreter, the registries and the module runner are shared by the whole process, so the
// classes one test adds must be taken out before the next.
class CustomComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensure_interpreter();
    register_native_components();
    install_component_module_runner(resource_seams());
  }
  // The script classes go, while the engine's own are left to stay registered. Without this, a
  // class such as once or fixed could still be listed when a later test compares the registry
  // order.
  void TearDown() override {
    resource_seams().component_module_runner = nullptr;
    get_item_components().clear_script_classes();
    get_skill_components().clear_script_classes();
  }

  // A project's resources folder whose module entry file holds `source`.
  fs::path module(const std::string& name, const std::string& source) {
    // The name goes into the path to keep modules apart: a path that has loaded once is not run
    // again, so two sources in one test need two names.
    const fs::path folder = scratch_ / name / "resources";
    test::write_file(folder / "custom_components" / "__init__.py", source);
    return folder;
  }
  // The resources step that runs the module of that resources folder.
  void load_components(const fs::path& resources_folder) {
    res_.main_folder = resources_folder;
    res_.load_components();
  }

  // Nids in the order the registry lists its classes, which shows where a script class landed
  // among the engine's own.
  std::vector<std::string> item_nids() const {
    std::vector<std::string> nids;
    for (const auto& klass : get_item_components().classes()) nids.push_back(klass->nid());
    return nids;
  }

  test::ScratchDir scratch_;
  Resources res_;
};

TEST_F(CustomComponentsTest, DemoComponentJoinsTheItemRegistry) {
  const fs::path folder = test::source_dir() / "demo.qvproj" / "resources";
  // The import announces itself on standard output, which is captured so the line can be compared;
  // its presence also tells whether the module ran.
  testing::internal::CaptureStdout();
  load_components(folder);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Importing Custom Components\n");
  EXPECT_EQ(res_.has_loaded_custom_components(), folder / "custom_components" / "__init__.py");

  const ComponentClass* keen = get_item_components().find("keen");
  ASSERT_NE(keen, nullptr);
  EXPECT_TRUE(keen->is_script_class());
  EXPECT_EQ(keen->name(), "Keen");
  EXPECT_EQ(keen->expose(), ComponentExpose::single(ComponentType::Int));
  EXPECT_EQ(keen->value(), Value(10));
  EXPECT_EQ(keen->tag(), Value::enum_member("ItemTags", "CUSTOM"));
  // Made at the class default, or restored with a stored value.
  EXPECT_EQ(get_item_components().get_component("keen")->value(), Value(10));
  // A stored component is a pair of nid and value, here keen with 25, and the stored value wins
  // over the class default of 10.
  EXPECT_EQ(get_item_components().restore_component(Value::list({"keen", 25}))->value(), Value(25));
  // The engine's own classes keep their places before the demo's.
  const std::vector<std::string> nids = item_nids();
  ASSERT_FALSE(nids.empty());
  EXPECT_EQ(nids.back(), "keen");
  EXPECT_TRUE(get_item_components().contains("damage"));
}

TEST_F(CustomComponentsTest, ModuleRunsOncePerPath) {
  const fs::path folder = module("once", R"(
import builtins
builtins.custom_runs = getattr(builtins, 'custom_runs', 0) + 1
from quorvane import ItemComponent
class Once(ItemComponent):
    nid = 'once'
)");
  // The counter lives in builtins, not in the module, so a second run of the module would raise it
  // to 2 rather than start afresh. It is set to 0 first because the interpreter may have kept it
  // from earlier.
  run_python("import builtins\nbuiltins.custom_runs = 0\n");
  testing::internal::CaptureStdout();
  load_components(folder);
  load_components(folder);
  // Two loads, one line: the second finds the path already loaded and leaves without announcing an
  // import.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Importing Custom Components\n");
  // A later import finds the registered package without running it again.
  run_python("import custom_components\n");
  EXPECT_EQ(evaluate_python("builtins.custom_runs"), Value(1));
  EXPECT_EQ(evaluate_python("custom_components.Once.nid"), Value("once"));
}

TEST_F(CustomComponentsTest, FailingModuleEndsTheLoadWithItsTraceback) {
  const fs::path folder = module("boom", "raise RuntimeError(\"boom\")\n");
  test::LogCapture log;
  testing::internal::CaptureStdout();
  // Caught by hand, not with EXPECT_THROW, because the text is checked: the prefix, the entry file
  // and the traceback in front, the Python error at the very end.
  try {
    load_components(folder);
    FAIL() << "no exception";
  } catch (const CustomComponentsException& error) {
    EXPECT_TRUE(std::string(error.what())
                    .starts_with("Failed to import custom components: " +
                                 (folder / "custom_components" / "__init__.py").string() + ": Traceback"));
    EXPECT_TRUE(std::string(error.what()).ends_with("RuntimeError: boom"));
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Importing Custom Components\n");
  // The failure is logged exactly once, as an error, with the same start and end as the
  // exception's text.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  EXPECT_TRUE(log.lines()[0].message.starts_with("Failed to import custom components: " +
                                                 (folder / "custom_components" / "__init__.py").string() +
                                                 ": Traceback"));
  EXPECT_NE(log.lines()[0].message.find("__init__.py"), std::string::npos);
  EXPECT_TRUE(log.lines()[0].message.ends_with("RuntimeError: boom"));
  // The failed package is not left behind for a later import to find.
  EXPECT_THROW(run_python("import custom_components\n"), ScriptError);
  EXPECT_FALSE(res_.has_loaded_custom_components().has_value());

  // The failed path is not remembered: fixed, the same path runs again.
  test::write_file(folder / "custom_components" / "__init__.py",
                   "from quorvane import SkillComponent\nclass Fixed(SkillComponent):\n    nid = 'fixed'\n");
  testing::internal::CaptureStdout();
  load_components(folder);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Importing Custom Components\n");
  // Being found in the skill registry shows that the rewritten file ran, and that a class is filed
  // by the base it derives from.
  EXPECT_TRUE(get_skill_components().contains("fixed"));
}

// The package's folder is its search location, so its files import one
// another relatively; a failure in one of them leaves neither the package
// nor any of its modules in sys.modules, and the traceback names that file.
TEST_F(CustomComponentsTest, PackageFilesImportRelativelyAndAFailureLeavesNoneBehind) {
  // Taking the part before the first dot catches the package and its submodules alike; sorting
  // gives a fixed order to compare. __import__ is used because an expression cannot hold an import
  // statement.
  const std::string package_modules =
      "sorted(n for n in __import__('sys').modules if n.split('.')[0] == 'custom_components')";
  const fs::path split = module("split", "from .parts import Split\nfrom . import extra\n");
  test::write_file(split / "custom_components" / "parts.py",
                   "from quorvane import ItemComponent\nclass Split(ItemComponent):\n    nid = 'split'\n");
  test::write_file(split / "custom_components" / "extra.py", "VALUE = 3\n");
  testing::internal::CaptureStdout();
  load_components(split);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(get_item_components().contains("split"));
  EXPECT_EQ(evaluate_python(package_modules),
            Value::list({"custom_components", "custom_components.extra", "custom_components.parts"}));
  // __import__ of a dotted name returns the top package, hence the further step to extra before
  // VALUE.
  EXPECT_EQ(evaluate_python("__import__('custom_components').__path__, __import__('custom_components.extra').extra.VALUE"),
            Value::tuple({Value::list({(split / "custom_components").string()}), 3}));

  const fs::path broken = module("broken", "from . import helper\n");
  test::write_file(broken / "custom_components" / "helper.py", "import quorvane\nraise ValueError('half made')\n");
  testing::internal::CaptureStdout();
  try {
    load_components(broken);
    // ADD_FAILURE lets the test run on, so the capture begun above is still ended; FAIL would
    // return from the test at once.
    ADD_FAILURE() << "no exception";
  } catch (const CustomComponentsException& error) {
    const std::string text = error.what();
    // The error was raised in helper.py, so the traceback must show that file and not just the
    // entry file that imported it.
    EXPECT_NE(text.find((broken / "custom_components" / "helper.py").string()), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("ValueError: half made")) << text;
  }
  testing::internal::GetCapturedStdout();
  // Nothing at all is left: the modules of the split package, listed a moment ago, are gone as
  // well as the broken ones.
  EXPECT_EQ(evaluate_python(package_modules), Value::list());
}

// The entry file compiles as Python's compile() would compile its bytes:
// under its coding declaration, with a syntax error or a null byte failing
// the load with a message that says so.
TEST_F(CustomComponentsTest, TheEntryFileCompilesAsCompileWouldCompileItsBytes) {
  // The byte e9 is an accented e in latin-1 but is not valid UTF-8 in this place, so the source
  // compiles only if its coding line is honoured. The escape ends before the t, since t is not a
  // hex digit.
  const fs::path latin = module("latin", std::string("# -*- coding: latin-1 -*-\n"
                                                     "from quorvane import ItemComponent\n"
                                                     "class Accent(ItemComponent):\n"
                                                     "    nid = 'accent'\n"
                                                     "    desc = '\xe9t\xe9'\n"));
  testing::internal::CaptureStdout();
  load_components(latin);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(evaluate_python("__import__('custom_components').Accent.desc"), Value("\u00e9t\u00e9"));

  struct Case {
    std::string name;
    std::string source;
    std::vector<std::string> told;  // found in the failure's text
  };
  const std::vector<Case> cases = {
      {"syntax", "x = 1\nclass Broken(:\n", {"__init__.py\", line 2", "SyntaxError"}},
      {"nul", std::string("x = 1\n\0\n", 8), {"null bytes"}},
  };
  for (const Case& c : cases) {
    const fs::path folder = module(c.name, c.source);
    testing::internal::CaptureStdout();
    try {
      load_components(folder);
      ADD_FAILURE() << c.name << ": no exception";
    } catch (const CustomComponentsException& error) {
      for (const std::string& part : c.told)
        EXPECT_NE(std::string(error.what()).find(part), std::string::npos) << c.name << ": " << error.what();
    }
    testing::internal::GetCapturedStdout();
  }
}

// A bare object() has no engine value to turn into, so reading the class fails. The message has to
// name both class and attribute, as a module may define many classes.
TEST_F(CustomComponentsTest, UnreadableClassAttributeFailsTheLoadNamingTheClass) {
  const fs::path folder = module("bad", "from quorvane import ItemComponent\nclass Odd(ItemComponent):\n    nid = 'odd'\n    value = object()\n");
  testing::internal::CaptureStdout();
  try {
    load_components(folder);
    FAIL() << "no exception";
  } catch (const CustomComponentsException& error) {
    EXPECT_NE(std::string(error.what()).find("component class Odd, attribute value"), std::string::npos) << error.what();
  }
  testing::internal::GetCapturedStdout();
}

TEST_F(CustomComponentsTest, RegistryOrderIsNativeThenScriptSortedByGroup) {
  // Stray has a group outside the table, Basic passes its group on to Derived, Damage reuses the
  // nid of an engine class, and Middle has no nid but is still walked for its subclass.
  const fs::path folder = module("order", R"(
from quorvane import ItemComponent, ItemTags, ComponentType
class Stray(ItemComponent):
    nid = 'stray'
    tag = 'elsewhere'
class Basic(ItemComponent):
    nid = 'basic'
    tag = ItemTags.BASE
class Derived(Basic):
    nid = 'derived'
class Damage(ItemComponent):
    nid = 'damage'
    tag = ItemTags.CUSTOM
    expose = ComponentType.Int
    value = 99
class Middle(ItemComponent):
    pass
class UnderMiddle(Middle):
    nid = 'under_middle'
    tag = ItemTags.BASE
)");
  testing::internal::CaptureStdout();
  load_components(folder);
  testing::internal::GetCapturedStdout();

  // The base group: the engine's classes in registration order, then the
  // script classes: the descendants of every direct subclass first, then the
  // direct subclasses; the class without a nid (Middle) is a base only.
  std::vector<std::string> base_group;
  // Position 0 is the base group. The direct subclasses are Stray, Basic, Damage and Middle; the
  // descendants Derived and UnderMiddle come before them, and then Basic, the one direct subclass
  // that has both a nid and this group.
  for (const auto& klass : get_item_components().classes())
    if (klass->tag_position() == 0) base_group.push_back(klass->nid());
  EXPECT_EQ(base_group,
            (std::vector<std::string>{"value", "accessory", "usable", "derived", "under_middle", "basic"}));

  // A group outside the table sorts last.
  EXPECT_EQ(get_item_components().classes().back()->nid(), "stray");
  // Both classes of nid "damage" stay listed; the later one answers.
  int damages = 0;
  for (const auto& klass : get_item_components().classes()) damages += klass->nid() == "damage";
  EXPECT_EQ(damages, 2);
  EXPECT_TRUE(get_item_components().find("damage")->is_script_class());
  EXPECT_EQ(get_item_components().get_component("damage")->value(), Value(99));
}

TEST_F(CustomComponentsTest, ClassesWithoutATextNidOrAGroupAreSkippedWithAWarning) {
  // Three ways to be skipped: a nid that is a number, a tag that is a list, and a tag from the
  // wrong enum. None of them ends the load, so Fine, declared last, is still registered.
  const fs::path folder = module("odd", R"(
from quorvane import ItemComponent, SkillComponent, ItemTags, ComponentType
class Numbered(ItemComponent):
    nid = 7
    tag = ItemTags.BASE
class Listed(SkillComponent):
    nid = 'listed'
    tag = ['base']
class Kinded(ItemComponent):
    nid = 'kinded'
    tag = ComponentType.Int
class Fine(ItemComponent):
    nid = 'fine'
    tag = ItemTags.CUSTOM
)");
  test::LogCapture log;
  testing::internal::CaptureStdout();
  load_components(folder);
  testing::internal::GetCapturedStdout();
  std::vector<std::string> warnings;
  for (const auto& line : log.lines())
    if (line.level == LogLevel::Warning) warnings.push_back(line.message);
  // Sorted because the classes belong to two registries, and the order in which they are read is
  // not what is tested.
  std::sort(warnings.begin(), warnings.end());
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "Component class Kinded: its tag <ComponentType.Int: 1> is not a group; the class is skipped",
                          "Component class Listed: its tag ['base'] is not a group; the class is skipped",
                          "Component class Numbered: its nid 7 is not a text; the class is skipped",
                      }));
  EXPECT_TRUE(get_item_components().find("fine"));
  EXPECT_FALSE(get_item_components().find("kinded"));
  EXPECT_FALSE(get_skill_components().find("listed"));
}

// Whatever fails, the error names the entry file it came from, also when
// Python's own text names none (null bytes, a class attribute of the wrong
// kind).
TEST_F(CustomComponentsTest, EveryImportFailureNamesTheEntryFile) {
  struct Case {
    std::string name;
    std::string source;
    std::string told;
  };
  const std::vector<Case> cases = {
      {"raises", "raise RuntimeError('boom')\n", "RuntimeError: boom"},
      {"nul_bytes", std::string("x = 1\n\0\n", 8), "null bytes"},
      {"bad_desc", "from quorvane import ItemComponent\nclass Odd(ItemComponent):\n    nid = 'odd'\n    desc = 5\n",
       "component class Odd, attribute desc: expected a text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = module(c.name, c.source);
    const std::string entry = (folder / "custom_components" / "__init__.py").string();
    // Made anew for each case, so a line logged by an earlier case cannot satisfy the check at the
    // end.
    test::LogCapture log;
    testing::internal::CaptureStdout();
    try {
      load_components(folder);
      ADD_FAILURE() << "no exception";
    } catch (const CustomComponentsException& error) {
      // The prefix compared ends at the entry file and a colon: what follows differs by case and
      // need not be a traceback.
      const std::string text = error.what();
      EXPECT_TRUE(text.starts_with("Failed to import custom components: " + entry + ": ")) << text;
      EXPECT_NE(text.find(c.told), std::string::npos) << text;
    }
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(log.contains(entry)) << "the logged error names the file too";
  }
}

}  // namespace
}  // namespace qv
