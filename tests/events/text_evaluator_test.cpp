// The brace text evaluator over the demo: every kind of placeholder, its
// failures and their log lines, nesting and identical placeholders.

#include "events/text_evaluator.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>
#include <memory>
#include <string>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/graphics/text/text_evaluator.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/conditions.h"
#include "harness/demo_game.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

// Expressions as the interpreter would answer them: a table of values, a
// few that raise, and random.random() giving a new number each call.
class TableEvaluator final : public ConditionEvaluator {
 public:
  // The fixed names are tried before the table, and text found nowhere raises. That is how "1/0"
  // fails here: nothing is computed, it is simply not in the table.
  Value evaluate(std::string_view text, const ConditionArgs& args) override {
    const std::string key(text);
    // Eighths are exact in binary, and the counter makes successive calls give 0.125, 0.25 and so
    // on, so a second evaluation cannot go unnoticed.
    if (key == "random.random()") return Value(0.125 * ++draws);
    if (key == "unit.nid" && args.unit1) return Value(args.unit1->nid);
    if (key == "n" && args.local_args.find_text("n")) return *args.local_args.find_text("n");
    if (const auto found = values.find(key); found != values.end()) return found->second;
    throw ScriptError("ZeroDivisionError: division by zero", "");
  }
  std::map<std::string, Value> values{{"7", Value(7)}, {"'a,b'", Value("a,b")}, {"5", Value(5)}};
  int draws = 0;
};

// Puts Alden in the game as the speaking unit and installs the table evaluator that expressions go
// through.
class TextEvaluatorTest : public test::DemoFixture {
 protected:
  void SetUp() override {
    DemoFixture::SetUp();
    conditions::install_evaluator(std::make_unique<TableEvaluator>());
    alden = UnitObject::from_prefab(*db().units.get("Alden"));
    g.register_unit(alden);
    // The same name is set in both scopes with different values, so "{v:x}" showing 1 proves that
    // level variables are read before game variables.
    g.level_vars.set("x", Value(1));
    g.game_vars.set("x", Value(2));
  }

  // Builds a new evaluator for each text, so no state passes from one case to the next. The shared
  // arguments go in by address.
  std::string eval(const std::string& text) {
    TextEvaluator evaluator(game().services(), {}, &g, alden, nullptr, std::nullopt, &args);
    return evaluator._evaluate_all(text);
  }

  std::shared_ptr<UnitObject> alden;
  Value args = Value::dict();
};

struct Case {
  const char* text;
  const char* shown;
  int errors;              // error lines logged
  const char* line = "";  // the start of the first one
};

// Each case captures its own log, so error counts do not add up across the table. An expected line
// is compared as a prefix, because the tail of some messages carries the raised error's text.
void check_cases(const std::function<std::string(const std::string&)>& eval, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    test::LogCapture log;
    EXPECT_EQ(eval(c.text), c.shown);
    EXPECT_EQ(log.count(LogLevel::Error), static_cast<std::size_t>(c.errors));
    // Without the empty check, a case that logged nothing would index past the end of the lines
    // instead of failing on the count above.
    if (c.errors > 0 && !log.lines().empty())
      EXPECT_EQ(log.lines()[0].message.rfind(c.line, 0), 0u) << log.lines()[0].message;
  }
}

TEST_F(TextEvaluatorTest, ExpressionsWithFallbacksAndTheirFailures) {
  check_cases([this](const std::string& t) { return eval(t); },
              {{"{e:7}", "7", 0},
               {"{eval:unit.nid} speaks", "Alden speaks", 0},
               {"{e:1/0,7}", "7", 1, "Could not evaluate 1/0 ("},
               {"{e:1/0}", "??", 1, "Could not evaluate 1/0 ("},
               {"{e:1/0,2/0}", "??", 2, "Could not evaluate 1/0 ("},
               {"{e:}", "", 0},
               {"{e:,5}", "", 0},
               {"{e:'a,b'}", "a,b", 0},
               // Braces of the expression's own, or an unknown local name
               // inside it, leave the whole placeholder as written.
               {"{e:{'a':1}}", "{e:{'a':1}}", 0},
               {"{nosuch}", "{nosuch}", 0},
               {"{e:{nosuch}}", "{e:{nosuch}}", 0},
               {"a } b { c", "a } b { c", 0},
               {"no braces", "no braces", 0}});
}

TEST_F(TextEvaluatorTest, FieldsVariablesItemsAndSkills) {
  check_cases([this](const std::string& t) { return eval(t); },
              {{"{f:Hometown}", "Eastmarch", 0},
               {"{f:Nope}", " ", 0},
               {"{f:Nope,x.y}", "x.y", 0},
               {"{f:Lord.Title}", "Young lord", 0},
               {"{field:Alden.Hometown}", "Eastmarch", 0},
               {"{f:Nobody.Title}", "??", 1, "eval of {f:Nobody.Title} failed, unknown unit or class: Nobody"},
               {"{f:Mercenary.Title}", "??", 1, "eval of {f:Mercenary.Title} failed"},
               {"{v:x}", "1", 0},
               {"{v:nope}", "??", 1, "Could not find var {nope}"},
               {"{i:Iron Sword.hit}", "90", 0},
               {"{item:Steel Sword.keen}", "15", 0},
               {"{i:Iron Sword.name}", "Iron Sword", 0},
               {"{i:Iron Sword.keen}", "None", 0},
               {"{i:Iron Sword}", "??", 1, "eval of {i:Iron Sword} failed, no period"},
               {"{i:Bronze Axe.hit}", "??", 1, "eval of {i:Bronze Axe.hit} failed, no such item Bronze Axe"},
               {"{s:Nothing.name}", "??", 1, "eval of {s:Nothing.name} failed, no such skill Nothing"}});
}

TEST_F(TextEvaluatorTest, RawDataTablesRowsAndSearches) {
  // Feeds the nested case: the inner "{v:row}" becomes 1 first, so the outer path reads as
  // "Villagers.1.Name" and finds Maren.
  g.level_vars.set("row", Value(1));
  // A row is named by its nid or searched for in brackets. A bare word such as "Hill" needs no
  // column name, blanks around "=" are ignored, and conditions after a comma must hold too.
  check_cases([this](const std::string& t) { return eval(t); },
              {{"{d:demo_info.purpose}", "engine demonstration", 0},
               {"{d:Villagers.2.Name}", "Tobin", 0},
               {"{data:Villagers.[Home=Ford].Name}", "Maren", 0},
               {"{d:Villagers.[Hill].Name}", "Tobin", 0},
               {"{d:Villagers.[Home = Hill, Tobin].nid}", "2", 0},
               {"{d:Villagers.[Home=Lake].Name}", "??", 1, "eval failed, failed to parse Villagers.[Home=Lake].Name ("},
               {"{d:Villagers.{v:row}.Name}", "Maren", 0},
               {"{d:Villagers.1.Age}", "??", 1, "eval failed, failed to parse"},
               {"{d:Villagers.1.Name.x}", "??", 1, "eval failed, failed to parse Villagers.1.Name.x (Bad data format)"},
               {"{d:nosuch.a}", "??", 1, "eval failed, failed to parse"}});
}

TEST_F(TextEvaluatorTest, WithoutAGameVariablesAndDataShowMarksSilently) {
  TextEvaluator evaluator(game().services(), {}, nullptr);
  test::LogCapture log;
  EXPECT_EQ(evaluator._evaluate_all("{v:x} {d:demo_info.purpose}"), "?? ??");
  EXPECT_TRUE(log.lines().empty());
}

// Evaluated separately, the two would show 0.125 and 0.25. Equal placeholders share one
// evaluation, so a random number repeated in a line stays the same.
TEST_F(TextEvaluatorTest, IdenticalPlaceholdersShowOneValue) {
  const std::string shown = eval("{e:random.random()} {e:random.random()}");
  const auto blank = shown.find(' ');
  ASSERT_NE(blank, std::string::npos);
  EXPECT_EQ(shown.substr(0, blank), shown.substr(blank + 1));
}

TEST_F(TextEvaluatorTest, LocalNamesReadTheCallsTableFirstAndTheSharedTableLive) {
  TextEvaluator evaluator(game().services(), {}, &g, alden, nullptr, std::nullopt, &args);
  EXPECT_EQ(evaluator._evaluate_all("{who}"), "{who}");
  // The owner adds an argument after construction; the evaluator sees it.
  args.set_item(Value("who"), Value::make_object("UnitObject", Value("Alden")));
  args.set_item(Value("n"), Value(3));
  EXPECT_EQ(evaluator._evaluate_all("{who} {n} {e:n}"), "Alden 3 3");
  // The call's own table wins for "{n}", giving 9, while "{e:n}" still reads 3 from the shared
  // arguments.
  const Value loop = Value::dict({{"n", Value(9)}});
  // The call's table is seen by local names only, never by expressions.
  EXPECT_EQ(evaluator._evaluate_all("{n} {e:n}", &loop), "9 3");
  evaluator.set_it(Value(5));
  EXPECT_EQ(evaluator.it(), Value(5));
  EXPECT_TRUE(evaluator.created_unit().is_none());
  // An object shows as its nid, and a numeric nid is written as plain digits.
  EXPECT_EQ(_object_to_str(Value::make_object("ItemObject", Value(104))), "104");
}

TEST_F(TextEvaluatorTest, FailuresGoToTheGivenLogger) {
  std::vector<std::string> lines;
  TextEvaluator evaluator(game().services(), [&](const std::string& line) { lines.push_back(line); }, &g);
  EXPECT_EQ(evaluator._evaluate_all("{v:nope}"), "??");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THROW(evaluator.direct_eval("1/0"), ScriptError);
}

}  // namespace
}  // namespace qv
