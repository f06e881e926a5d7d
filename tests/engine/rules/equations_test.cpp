/*
 * Checks how equation texts are rewritten into code and how EquationParser evaluates them with no
 * interpreter behind it. The first tests call the token and rewrite functions directly. The later
 * ones build a parser with native_parser and a unit with unit_with, then compare the value and its
 * kind, or the text of the ScriptError raised. A parser is built once per test and handed the unit
 * at each call, so results must follow the unit as it stands. The last test swaps the demo project
 * into the shared database and empties it again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/database/database.h"
#include "data/serialization/serialization_version.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/equation_parser.h"
#include "engine/rules/equation_text.h"
#include "engine/rules/equations.h"
#include "harness/test_support.h"

namespace qv {
namespace {

using Equations = std::vector<std::pair<std::string, std::string>>;

// Stats left out of the map get no entry at all, which is not the same as an entry of 0: a
// subscript read of a missing stat raises KeyError.
std::shared_ptr<UnitObject> unit_with(NidMap<int> stats) {
  auto unit = std::make_shared<UnitObject>("Alden");
  unit->stats = std::move(stats);
  return unit;
}

// Only the names in stats are treated as stats, so a test that reads others must pass its own
// list. With nullptr and the Native path there is nothing to fall back on, and a text outside the
// native subset fails when it is called.
EquationParser native_parser(const Equations& equations, std::vector<std::string> stats = {"STR", "SKL"}) {
  return EquationParser(stats, equations, nullptr, equations::Paths::Native);
}

// Letters and underscores run together into one token, while each other character stands alone:
// "HP2 " becomes "HP", "2" and " ".
TEST(EquationText, TokensCutAtEveryCharacterThatIsNoLetterOrUnderscore) {
  const std::vector<std::string_view> expected = {"HP", "2", " ", "+", "unit", ".", "MAX_HP", "'", "x", "'"};
  EXPECT_EQ(equation_text::tokens("HP2 +unit.MAX_HP'x'"), expected);
}

TEST(EquationText, RewritesWholeTokensEquationsWinAndIntWrapsUnlessFloatAppears) {
  equation_text::RewriteTable table;
  // HP2 is registered although no token can ever equal it, and LVL is registered here as a stat so
  // that the equation added below has something to win over.
  for (const char* stat : {"STR", "HP", "HP2", "LVL"}) table.add_stat(stat);
  table.add_equation("LVL");
  table.add_equation("+");  // a separator is never a name
  const std::string str = "(unit.stats.get('STR', 0) + unit.stat_bonus('STR'))";
  const std::string hp = "(unit.stats.get('HP', 0) + unit.stat_bonus('HP'))";
  // Rewriting looks at tokens and not at context, so STR is replaced even after a dot and inside
  // quotes. The int wrap is left off wherever the letters "float" occur, even within a longer word
  // such as "nofloatish".
  const struct {
    const char* text;
    std::string expected;
  } cases[] = {
      {"STR + 1", "int(" + str + " + 1)"},
      {"str + STRX", "int(str + STRX)"},  // case-sensitive, whole tokens only
      {"HP2", "int(" + hp + "2)"},        // cut at the digit; stat HP2 never matches
      {"x.STR + 'STR'", "int(x." + str + " + '" + str + "')"},
      {"LVL", "int(equations['LVL'](equations, unit))"},
      {"float(STR)", "float(" + str + ")"},
      {"nofloatish", "nofloatish"},
  };
  for (const auto& c : cases) EXPECT_EQ(equation_text::rewrite(c.text, table), c.expected) << c.text;
}

// Expected value and kind of the interpreter, for STR 5 and SKL 3.
TEST(NativeEquations, FollowTheInterpretersArithmetic) {
  // Texts without "float" are cut toward zero by the int wrap: 5 + 3/2 is 6.5 and gives 6, -5/2 is
  // -2.5 and gives -2. The others keep their float, which shows the inner operator's own result:
  // -7 // 2 floors to -4, and a remainder takes the sign of the divisor. Rounding sends halves to
  // the even neighbour, so 2.5, 3.5 and -0.5 give 2 + 4 + 0 = 6.
  const struct {
    const char* text;
    Value expected;
  } cases[] = {
      {"STR + SKL/2", Value(6)},
      {"float(STR)/3", Value(5.0 / 3.0)},
      {"-5/2", Value(-2)},
      {"29/10", Value(2)},
      {"float(-7 // 2)", Value(-4.0)},
      {"float(-7 % 3) + float(7 % -3)", Value(0.0)},  // 2 + -2
      {"float(-7.5 // 2)", Value(-4.0)},
      {"float(7.5 % -2)", Value(-0.5)},
      {"float(2 ** 10)", Value(1024.0)},
      {"float(2 ** -1)", Value(0.5)},
      {"-2 ** 2", Value(-4)},
      {"float(round(2.5)) + float(round(3.5)) + float(round(-0.5))", Value(6.0)},
      {"float(int(-2.7))", Value(-2.0)},
      {"float(True + True)", Value(2.0)},
      {"float(1 < STR <= 5 < 6)", Value(1.0)},
      {"float(1 < SKL > 4)", Value(0.0)},
      {"float(0 or STR and SKL)", Value(3.0)},
      {"float(min(STR, 2.0, SKL)) + float(max(1, 1.0))", Value(3.0)},
      {"float(abs(-3) if not 0 else 9)", Value(3.0)},
      {"float(bool(0.0)) + float(SKL == 3.0)", Value(1.0)},
  };
  // No equations are needed, because get_expression evaluates the text it is given.
  const EquationParser parser = native_parser({});
  const auto unit = unit_with({{"STR", 5}, {"SKL", 3}});
  for (const auto& c : cases) {
    const Value value = parser.get_expression(c.text, *unit);
    // The kind is compared separately so that an int 6 and a float 6.0 cannot pass for each other.
    EXPECT_EQ(value.kind(), c.expected.kind()) << c.text;
    if (value.is_float() && c.expected.is_float())
      EXPECT_DOUBLE_EQ(value.as_float(), c.expected.as_float()) << c.text;
    else
      EXPECT_EQ(value, c.expected) << c.text;
  }
}

// The word "float" in each text keeps the int wrap away, so the kind of the chosen operand stays
// visible. float(0) is falsy and "or" hands back its right side unchanged; float(1) is truthy and
// "and" hands back the bool of the comparison.
TEST(NativeEquations, KindsStayDistinctInFloatTexts) {
  const EquationParser p = native_parser({});
  const auto unit = unit_with({{"STR", 5}, {"SKL", 3}});
  EXPECT_TRUE(p.get_expression("float(0) or 1", *unit).is_int());
  EXPECT_TRUE(p.get_expression("float(0) or 1.0", *unit).is_float());
  EXPECT_TRUE(p.get_expression("float(1) and STR > 2", *unit).is_bool());
  EXPECT_TRUE(p.get_expression("float(0) or max(1, 1.0)", *unit).is_int());  // the first of equals
  EXPECT_TRUE(p.get_expression("float(0) or min(2.0, 2)", *unit).is_float());
}

TEST(NativeEquations, ErrorsRaiseScriptErrorsWithTheInterpretersText) {
  const EquationParser parser = native_parser({});
  const auto unit = unit_with({{"STR", 5}});  // no SKL entry
  // The wording depends on both the operator and the operand kinds: "/" on ints, "//", "%" and "/"
  // on a float each have their own message, and each must match to the letter.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"STR/0", "ZeroDivisionError: division by zero"},
      {"STR//0", "ZeroDivisionError: integer division or modulo by zero"},
      {"STR%0", "ZeroDivisionError: integer modulo by zero"},
      {"float(STR)/0", "ZeroDivisionError: float division by zero"},
      {"0 ** -1", "ZeroDivisionError: 0.0 cannot be raised to a negative power"},
      {"unit.stats['LCK']", "KeyError: 'LCK'"},  // a subscript read, unlike a stat name, raises
  };
  for (const auto& c : cases) {
    try {
      parser.get_expression(c.text, *unit);
      ADD_FAILURE() << c.text << " raised nothing";
    } catch (const ScriptError& error) {
      EXPECT_EQ(error.text(), c.error) << c.text;
    }
  }
}

TEST(NativeEquations, TextsOutsideTheSubsetGoToTheInterpreter) {
  // HUGE adds 1 to the largest 64-bit signed integer. Its syntax is ordinary, so the trouble only
  // shows when the sum is computed; that is why it is called below but not checked with is_native.
  const EquationParser parser = native_parser({
      {"PLAIN", "STR * 2 + max(SKL, 1)"},
      {"TAGGED", "1 if 'Boss' in unit.tags else 0"},
      {"ATTR", "unit.level"},
      {"ONE_ARG_MIN", "min([STR, SKL])"},
      {"HUGE", "9223372036854775807 + 1"},
  });
  EXPECT_TRUE(parser.is_native("PLAIN"));
  for (const char* nid : {"TAGGED", "ATTR", "ONE_ARG_MIN"}) EXPECT_FALSE(parser.is_native(nid)) << nid;
  // Without the interpreter, they fail when called, naming the equation;
  // an overflow falls back the same way.
  const auto unit = unit_with({{"STR", 5}, {"SKL", 3}});
  for (const char* nid : {"TAGGED", "HUGE"}) {
    try {
      parser.get(nid, *unit);
      ADD_FAILURE() << nid;
    } catch (const ScriptError& error) {
      EXPECT_NE(error.text().find(nid), std::string::npos) << error.text();
    }
  }
}

TEST(EquationParser, MembersNamesAndDefaults) {
  // Hit and HIT share the lowercase member name "hit", while get tells them apart by exact nid.
  // STR is both a stat and an equation.
  const EquationParser parser = native_parser(
      {{"Hit", "1"}, {"HIT", "2"}, {"GET", "7"}, {"GUARD_EXP", ""}, {"USES_GUARD", "GUARD_EXP + 1"}, {"STR", "40"},
       {"DOUBLE_STR", "STR * 2"}},
      {"STR", "SKL"});
  const auto unit = unit_with({{"STR", 5}, {"SKL", 3}});
  EXPECT_EQ(parser.call("hit", *unit), Value(2));  // the later of Hit and HIT
  EXPECT_EQ(parser.get("Hit", *unit), Value(1));
  EXPECT_EQ(parser.get("HIT", *unit), Value(2));
  EXPECT_EQ(parser.call("get", *unit), Value(7));  // a member, and `get` still works
  // An empty expression reads as 0 through get and makes no member, get_guard_exp answers 10
  // instead, and another equation that refers to it raises.
  EXPECT_EQ(parser.get("GUARD_EXP", *unit), Value(0));
  EXPECT_FALSE(parser.has_member("guard_exp"));
  EXPECT_EQ(parser.get_guard_exp(*unit), Value(10));
  EXPECT_THROW(parser.get("USES_GUARD", *unit), ScriptError);
  // STR here is the equation's 40 and not the unit's 5, so the result is 40 * 2 = 80.
  EXPECT_EQ(parser.get("DOUBLE_STR", *unit), Value(80));  // the equation wins over the stat
  // An unknown name is 0 through get but an EquationError through call.
  EXPECT_EQ(parser.get("NOPE", *unit), Value(0));
  EXPECT_THROW(parser.call("nope", *unit), EquationError);
}

// A calls itself, while B and C call each other, so both direct and mutual recursion must be
// stopped.
TEST(EquationParser, EndlessRecursionRaisesNamingTheEquation) {
  const EquationParser parser = native_parser({{"A", "A + 1"}, {"B", "C"}, {"C", "B"}});
  const auto unit = unit_with({});
  for (const char* nid : {"A", "B"}) {
    try {
      parser.get(nid, *unit);
      ADD_FAILURE() << nid;
    } catch (const ScriptError& error) {
      EXPECT_NE(error.text().find("RecursionError: equation "), std::string::npos) << error.text();
    }
  }
  EXPECT_THROW(parser.get("A", *unit), ScriptError);  // the counter went back down
}

// The same parser and unit give 5 * 2 = 10 and then 7 * 2 = 14; a result or stat remembered from
// the first call would give 10 again.
TEST(EquationParser, ReadsCurrentStatsAndBonusesAtEveryCall) {
  const EquationParser parser = native_parser({{"HITPOINTS", "STR * 2"}});
  const auto unit = unit_with({{"STR", 5}});
  EXPECT_EQ(parser.call("hitpoints", *unit), Value(10));
  unit->stats.set("STR", 7);
  EXPECT_EQ(parser.call("hitpoints", *unit), Value(14));
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST(DemoEquations, AllButTheTagReaderRunNativelyAndAnswerForAlden) {
  // The database is shared by the whole process, so it is emptied before loading and again at the
  // end.
  reset_db();
  db().load(test::source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
  const auto parser = equations::make_parser(db());
  // is_native is asked of the concrete class. The reference cast throws if make_parser returns
  // another type, which fails the test at once.
  const auto& compiled = dynamic_cast<const EquationParser&>(*parser);
  for (const Equation& equation : db().equations) {
    if (equation.expression.empty()) continue;
    EXPECT_EQ(compiled.is_native(equation.nid), equation.nid != "RESCUE_AID") << equation.nid;
  }
  auto alden = std::make_shared<UnitObject>("Alden");
  // Nothing but the base stats is set on this unit, so the expected numbers below change whenever
  // Alden's bases or the equations in the demo project do.
  alden->stats = db().units.get("Alden")->bases;
  const struct {
    const char* nid;
    Value expected;
  } cases[] = {{"HIT", Value(14)},     {"AVOID", Value(19)},          {"RATING", Value(30)},
               {"CRIT_MULT", Value(3)}, {"EXP_SCALE", Value(1.25)}, {"GUARD_EXP", Value(0)}};
  for (const auto& c : cases) EXPECT_EQ(parser->get(c.nid, *alden), c.expected) << c.nid;
  EXPECT_EQ(parser->get_guard_exp(*alden), Value(10));
  EXPECT_EQ(parser->call("hitpoints", *alden), Value(18));
  reset_db();
}

}  // namespace
}  // namespace qv
