#include "scripting/python_equations.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/database/database.h"
#include "data/serialization/serialization_version.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/movement_actions.h"
#include "engine/actions/skill_actions.h"
#include "engine/component_system/native_components.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/equation_parser.h"
#include "harness/singletons.h"
#include "harness/test_support.h"
#include "python_session.h"

namespace qv {
namespace {

using Equations = std::vector<std::pair<std::string, std::string>>;

class PythonEquations : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensure_interpreter();
    back_end_ = make_python_equation_back_end();
  }
  void TearDown() override { test::reset_singletons(); }

  EquationParser parser(const Equations& equations, equations::Paths paths,
                        std::vector<std::string> stats = {"STR", "SKL"}) {
    return EquationParser(stats, equations, back_end_.get(), paths);
  }

  static std::shared_ptr<UnitObject> unit_with(NidMap<int> stats) {
    auto unit = std::make_shared<UnitObject>("Alden");
    unit->stats = std::move(stats);
    return unit;
  }

  std::unique_ptr<EquationBackEnd> back_end_;
};

std::string error_of(const std::function<void()>& call) {
  try {
    call();
  } catch (const ScriptError& error) {
    return error.text();
  }
  return "(no error)";
}

void expect_same(const Value& native, const Value& reference, const std::string& what) {
  EXPECT_EQ(native.kind(), reference.kind()) << what;
  if (native.is_float() && reference.is_float())
    EXPECT_DOUBLE_EQ(native.as_float(), reference.as_float()) << what;
  else
    EXPECT_EQ(native, reference) << what;
}

TEST_F(PythonEquations, TheReferencePathKeepsTheIntegerRuleAndTheKinds) {
  const EquationParser reference = parser({}, equations::Paths::ReferenceOnly);
  const auto unit = unit_with({{"STR", 5}, {"SKL", 3}});
  const struct {
    const char* text;
    Value expected;
  } cases[] = {{"STR + SKL/2", Value(6)},
               {"float(STR)/3", Value(5.0 / 3.0)},
               {"-5/2", Value(-2)},
               {"29/10", Value(2)},
               {"float(STR > 4)", Value(1.0)},
               {"float(0) or STR > 4", Value(true)}};
  for (const auto& c : cases) expect_same(reference.get_expression(c.text, *unit), c.expected, c.text);
}

// Every demo equation, for units with zero, odd and negative stats, gives
// the same value of the same kind on both paths.
TEST_F(PythonEquations, BothPathsAgreeOnTheDemoEquations) {
  db().load(test::source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
  equations::install_back_end(make_python_equation_back_end());
  const auto native = equations::make_parser(db(), equations::Paths::Native);
  const auto reference = equations::make_parser(db(), equations::Paths::ReferenceOnly);

  std::vector<std::shared_ptr<UnitObject>> units;
  for (const int base : {0, 7, -3, -11}) {
    auto unit = std::make_shared<UnitObject>("Unit" + std::to_string(units.size()));
    int offset = 0;
    for (const auto& stat : db().stats) unit->stats.set(stat.nid, base + (offset++ % 3) * (base < 0 ? -1 : 1));
    units.push_back(std::move(unit));
  }
  units[1]->_tags.push_back("Mounted");  // RESCUE_AID's other branch

  for (const auto& unit : units)
    for (const Equation& equation : db().equations)
      expect_same(native->get(equation.nid, *unit), reference->get(equation.nid, *unit),
                  equation.nid + " for " + unit->nid);

  // Errors carry the same text on both paths.
  const auto unit = units[1];
  for (const char* text : {"STR/0", "STR//0", "STR%0", "float(SKL)/0", "float(SKL)//0", "float(SKL)%0", "0**-1"}) {
    const std::string from_native = error_of([&] { native->get_expression(text, *unit); });
    EXPECT_NE(from_native.find("ZeroDivisionError: "), std::string::npos) << text << ": " << from_native;
    EXPECT_EQ(from_native, error_of([&] { reference->get_expression(text, *unit); })) << text;
  }
}

TEST_F(PythonEquations, OutsideTheSubsetAndOverflowsRunByTheInterpreter) {
  const EquationParser p = parser({{"TAGGED", "2 if 'Boss' in unit.tags else 1"},
                                   {"LEVEL", "unit.level * 10 + STR"},
                                   {"WIDE", "2**62 + 2**62 - 2**62 + STR"},
                                   {"USES_TAGGED", "TAGGED * 100 + SKL"}},
                                  equations::Paths::Native);
  const auto unit = unit_with({{"STR", 5}, {"SKL", 3}});
  unit->level = 4;
  unit->_tags.push_back("Boss");
  EXPECT_FALSE(p.is_native("TAGGED"));
  EXPECT_TRUE(p.is_native("WIDE"));
  EXPECT_TRUE(p.is_native("USES_TAGGED"));
  EXPECT_EQ(p.get("TAGGED", *unit), Value(2));
  EXPECT_EQ(p.get("LEVEL", *unit), Value(45));
  EXPECT_EQ(p.get("WIDE", *unit), Value((std::int64_t{1} << 62) + 5));
  EXPECT_EQ(p.get("USES_TAGGED", *unit), Value(203));  // a native equation calling a reference one
}

TEST_F(PythonEquations, EndlessRecursionRaisesOnEveryPathAndTheProcessLives) {
  const Equations recursive = {{"A", "A + 1"}, {"B", "C * unit.level"}, {"C", "B"}, {"D", "D if unit.level else 0"}};
  const auto unit = unit_with({});
  for (const auto paths : {equations::Paths::Native, equations::Paths::ReferenceOnly}) {
    const EquationParser p = parser(recursive, paths);
    for (const char* nid : {"A", "B", "D"}) {
      const std::string text = error_of([&] { p.get(nid, *unit); });
      EXPECT_NE(text.find("RecursionError: equation "), std::string::npos) << nid << ": " << text;
    }
    // The depth went back down: a plain call still works after the errors.
    EXPECT_EQ(p.get_expression("1 + 1", *unit), Value(2));
  }
}

TEST_F(PythonEquations, CompileErrorsNameTheEquation) {
  const struct {
    Equations equations;
    const char* expected;
  } cases[] = {
      // With a stat HP, "HP2" becomes the stat's read followed by 2.
      {{{"MAX_HP", "HP2"}}, "(equation MAX_HP)"},
      {{{"OK", "1"}, {"BROKEN", "STR +"}}, "(equation BROKEN)"},
      {{{"CLOSES", "1) + float(2"}}, "(equation CLOSES)"},  // valid only once bracketed
      {{{"class", "1"}}, "equation name class"},
  };
  for (const auto& c : cases) {
    const std::string text = error_of([&] { parser(c.equations, equations::Paths::Native, {"STR", "HP"}); });
    EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    EXPECT_NE(text.find("SyntaxError"), std::string::npos) << text;
  }
  // A stat named HP2 is never rewritten: the text reads a name that no
  // table holds, which fails when called, not when compiled.
  const EquationParser p = parser({{"MAX_HP", "HP2"}}, equations::Paths::Native, {"HP2"});
  EXPECT_NE(error_of([&] { p.get("MAX_HP", *unit_with({{"HP2", 3}})); }).find("NameError"), std::string::npos);
}

// A stored equation's `unit` reads as the unit itself, whichever unit the
// call before was about, and nested calls come back to their own unit.
// (A stat's name is rewritten even inside quotes, so the keys are split.)
TEST_F(PythonEquations, AStoredEquationsUnitReadsAsTheUnitOfItsCall) {
  const Equations stored = {
      {"PLAIN", "STR * 10 + SKL"},
      {"BY_KEYWORD", "unit.stats.get('ST' 'R', default=-1) + unit.stats.get(key='Missing', default=-1)"},
      {"MISSING", "(unit.stats.get('Missing') is None) * 7"},
      {"SUBSCRIPT", "unit.stats['ST' 'R'] + len(unit.stats) * 100 + ('SK' 'L' in unit.stats) * 1000"},
      {"AS_DICT", "sorted(unit.stats.keys())[0] == 'SK' 'L' and unit.stats == unit.stats.copy()"},
      {"NAMES", "len(unit.nid) * 10 + unit.level + ('Boss' in unit.tags) * 100"},
      {"SAME", "(unit == unit) + (unit in [unit]) + (hash(unit) == hash(unit)) + unit.stat_bonus('ST' 'R')"},
      {"NESTED", "PLAIN + STR"},
      {"WRONG_KEY", "unit.stat_bonus(5)"},
      {"WRONG_NAME", "unit.no_such_name"},
      {"MISSING_BY_SUBSCRIPT", "unit.stats['Missing']"},
  };
  const EquationParser p = parser(stored, equations::Paths::ReferenceOnly);
  const auto alden = unit_with({{"STR", 5}, {"SKL", 3}});
  alden->level = 4;
  alden->_tags.push_back("Boss");
  auto brom = std::make_shared<UnitObject>("Brom");
  brom->stats = NidMap<int>({{"STR", 9}});
  brom->level = 1;
  const struct {
    const char* nid;
    Value alden, brom;
  } cases[] = {
      {"PLAIN", Value(53), Value(90)},  {"BY_KEYWORD", Value(4), Value(8)},
      {"MISSING", Value(7), Value(7)},  {"SUBSCRIPT", Value(1205), Value(109)},
      {"AS_DICT", Value(1), Value(0)},  {"NAMES", Value(154), Value(41)},
      {"SAME", Value(3), Value(3)},     {"NESTED", Value(58), Value(99)},
  };
  // Alternating units: each call reads its own.
  for (const auto& c : cases) {
    EXPECT_EQ(p.get(c.nid, *alden), c.alden) << c.nid << " for Alden";
    EXPECT_EQ(p.get(c.nid, *brom), c.brom) << c.nid << " for Brom";
  }
  const struct {
    const char* nid;
    const char* error;
  } errors[] = {{"WRONG_KEY", "TypeError"}, {"WRONG_NAME", "no_such_name"}, {"MISSING_BY_SUBSCRIPT", "KeyError"}};
  for (const auto& e : errors)
    EXPECT_NE(error_of([&] { p.get(e.nid, *alden); }).find(e.error), std::string::npos) << e.nid;
  EXPECT_EQ(p.get("PLAIN", *brom), Value(90)) << "after the errors";
}

// An ad-hoc text reaches the database; a stored equation that names it
// still fails, on either path. The ad-hoc text keeps the integer rule, so a
// text that gives a name fails unless it says "float".
TEST_F(PythonEquations, AnAdHocTextReachesTheDatabaseAndAStoredEquationDoesNot) {
  db().load(test::source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
  const auto unit = unit_with({{"STR", 5}});
  for (const auto paths : {equations::Paths::Native, equations::Paths::ReferenceOnly}) {
    const EquationParser p = parser({{"USES_DB", "1 if DB else 0"}}, paths);
    EXPECT_EQ(p.get_expression("DB.units.get('Alden').name == 'Alden'", *unit), Value(1));
    EXPECT_EQ(p.get_expression("DB.units.get('Alden').name if float else 0", *unit), Value("Alden"));
    EXPECT_NE(error_of([&] { p.get_expression("DB.units.get('Alden').name", *unit); })
                  .find("ValueError: invalid literal for int()"),
              std::string::npos);
    EXPECT_EQ(p.get_expression("1 if DB else 0", *unit), Value(1));
    EXPECT_EQ(p.get_expression("STR + len(DB.units.get('Alden').name)", *unit), Value(10));
    EXPECT_NE(error_of([&] { p.get("USES_DB", *unit); }).find("NameError: name 'DB' is not defined"),
              std::string::npos);
    EXPECT_NE(error_of([&] { p.get_expression("game", *unit); }).find("NameError"), std::string::npos);
  }
}

// A unit that holds no stats reads every stat as 0 on both paths, so its
// gauges are 0 and the actions that clamp them go through; a text that
// reads the stat map by subscript still raises as the interpreter does.
TEST_F(PythonEquations, AStatTheUnitDoesNotHoldCountsAsZero) {
  for (const auto paths : {equations::Paths::Native, equations::Paths::ReferenceOnly}) {
    SCOPED_TRACE(paths == equations::Paths::Native ? "native" : "reference");
    test::reset_singletons();
    register_native_components();
    db().load(test::source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
    equations::install_back_end(make_python_equation_back_end());
    equations::install_parser(equations::make_parser(db(), paths));
    auto bare = std::make_shared<UnitObject>("Bare");
    EXPECT_EQ(bare->get_max_hp(), 0);
    EXPECT_EQ(bare->get_stat("HP"), 0);
    EXPECT_EQ(equations::parser().get("RATING", *bare), Value(-5));  // (HP - 10) // 2, all else 0
    EXPECT_EQ(equations::parser().get_expression("STR + SKL * 2", *bare), Value(0));
    EXPECT_NE(error_of([&] { equations::parser().get_expression("unit.stats['Missing']", *bare); }).find("KeyError"),
              std::string::npos);
    EXPECT_NO_THROW(action::apply(std::make_shared<RegisterUnit>(bare)));
    EXPECT_NO_THROW(action::apply(std::make_shared<AddSkill>(game(), bare, NID("Boss"))));
    // The skill's +5 HP is a bonus on a stat the unit does not hold.
    EXPECT_EQ(bare->get_max_hp(), 5);
    EXPECT_EQ(game().get_unit("Bare"), bare);
  }
}

}  // namespace
}  // namespace qv
