// The plain processor over small scripts: which commands a script hands
// out through its blocks and loops, how often a condition is asked, the
// errors of a broken block, and a processor carried through its save.

#include "events/event_processor.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/rules/conditions.h"
#include "events/event_error.h"
#include "events/text_evaluator.h"
#include "harness/log_capture.h"
#include "harness/singletons.h"
#include "engine/game/game_state.h"

namespace qv {
namespace {

// Expressions answered from a table of functions; every call is counted
// per text, and an unknown text fails as the interpreter would.
class ScriptedEvaluator final : public ConditionEvaluator {
 public:
  // The call is counted before the lookup, so a text that fails is counted as well. The text must
  // match a key exactly, spaces included, and the condition arguments are ignored.
  Value evaluate(std::string_view text, const ConditionArgs&) override {
    ++calls[std::string(text)];
    if (auto found = answers.find(std::string(text)); found != answers.end()) return found->second();
    throw ScriptError("NameError: name '" + std::string(text) + "' is not defined", "");
  }
  // Functions rather than fixed values, so an answer can have side effects, and a test can replace
  // it halfway through.
  std::map<std::string, std::function<Value()>> answers;
  std::map<std::string, int> calls;
};

// The parameter type turns each braced element into a Value before the list is built.
Value constant_list(std::initializer_list<Value> items) { return Value::list(items); }

class EventProcessorTest : public testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before the evaluator is installed, so each test starts with a fresh one and
    // its counts begin at zero.
    test::reset_singletons();
    auto owned = std::make_unique<ScriptedEvaluator>();
    // The pointer is taken before the move, since ownership then passes to the conditions module.
    // It is good only while that evaluator stays installed, which ends at the latest with the
    // test.
    scripted = owned.get();
    conditions::install_evaluator(std::move(owned));
    scripted->answers["True"] = [] { return Value(true); };
    scripted->answers["False"] = [] { return Value(false); };
    scripted->answers["[]"] = [] { return Value::list(); };
    scripted->answers["['a', 'b']"] = [] { return constant_list({"a", "b"}); };
    scripted->answers["['x', 'y', 'z']"] = [] { return constant_list({"x", "y", "z"}); };
  }
  void TearDown() override { test::reset_singletons(); }

  // Every command the script hands out, as plain lines with their
  // placeholders replaced.
  std::vector<std::string> run(EventProcessor& processor) {
    std::vector<std::string> lines;
    // An empty result marks the end of the script. Lines such as if, for and endf are dealt with
    // inside the processor and do not appear among the results.
    while (auto command = processor.fetch_next_command()) {
      std::string line = command->nid();
      // The values are joined in parameter order, which gives back the script's own form, such as
      // "level_var;a;1".
      for (const auto& [keyword, value] : command->parameters) line += ";" + value.text();
      lines.push_back(line);
    }
    return lines;
  }
  std::vector<std::string> run(const std::string& script) {
    // A new processor for each script, so no loop or position carries over between two runs in one
    // test.
    EventProcessor processor("0 Test", script, evaluator);
    return run(processor);
  }

  ScriptedEvaluator* scripted = nullptr;
  // Declared before the evaluator, which keeps its address. Members are destroyed in reverse
  // order, so the dict outlives the evaluator.
  Value local_args = Value::dict();
  TextEvaluator evaluator{game().services(), {}, nullptr, nullptr, nullptr, std::nullopt, &local_args};
};

using Lines = std::vector<std::string>;

TEST_F(EventProcessorTest, BlocksRunTheirChosenBranchOnly) {
  struct Case {
    const char* name;
    std::string script;
    Lines expected;
  };
  // In the nested case the inner else and end belong to the inner if. A skip that stopped at the
  // first else it met would hand out "level_var;b;1" instead of going on to the outer else.
  const Case cases[] = {
      {"false if runs its else", "if;False\nlevel_var;a;1\nelse\nlevel_var;b;1\nend\nlevel_var;c;1",
       {"level_var;b;1", "level_var;c;1"}},
      {"true if jumps past its elif and else",
       "if;True\nlevel_var;a;1\nelif;True\nlevel_var;b;1\nelse\nlevel_var;c;1\nend\nlevel_var;d;1",
       {"level_var;a;1", "level_var;d;1"}},
      {"false if falls to the first true elif",
       "if;False\nlevel_var;a;1\nelif;False\nlevel_var;b;1\nelif;True\nlevel_var;c;1\nelse\nlevel_var;d;1\nend",
       {"level_var;c;1"}},
      {"nested blocks of a false branch are skipped whole",
       "if;False\nif;True\nlevel_var;a;1\nelse\nlevel_var;b;1\nend\nlevel_var;c;1\nelse\nlevel_var;d;1\nend",
       {"level_var;d;1"}},
      {"a false if without else goes past its end", "if;False\nlevel_var;a;1\nend\nlevel_var;b;1",
       {"level_var;b;1"}},
      {"a condition that fails counts as false", "if;undefined\nlevel_var;a;1\nelse\nlevel_var;b;1\nend",
       {"level_var;b;1"}},
  };
  // Whole lists are compared, so a surplus command or a wrong order fails as surely as a missing
  // one.
  for (const Case& c : cases) EXPECT_EQ(run(c.script), c.expected) << c.name;
}

TEST_F(EventProcessorTest, LoopsWalkTheirItemsAndInnerLoopsStartAfresh) {
  // With no items the body is not handed out even once, and the script goes on after endf.
  EXPECT_EQ(run("for;i;[]\nlevel_var;{i};1\nendf\nlevel_var;after;1"), Lines{"level_var;after;1"});
  // The inner list begins again at x for the outer item b. If the finished inner loop kept its
  // place, the last three lines would be missing.
  EXPECT_EQ(run("for;o;['a', 'b']\nfor;i;['x', 'y', 'z']\nlevel_var;{o}{i};1\nendf\nendf"),
            (Lines{"level_var;ax;1", "level_var;ay;1", "level_var;az;1", "level_var;bx;1", "level_var;by;1",
                   "level_var;bz;1"}));
  // An inner loop of the outer one's name wins inside it.
  EXPECT_EQ(run("for;i;['a', 'b']\nfor;i;['x', 'y', 'z']\nendf\nlevel_var;{i};1\nendf"),
            (Lines{"level_var;a;1", "level_var;b;1"}));

  // Units give their nids, items their uids.
  scripted->answers["units"] = [] {
    // The third entry is neither a unit nor an item and stands for its own text.
    return Value::list({Value::make_object("UnitObject", Value("Alden")),
                        Value::make_object("ItemObject", Value(7)), Value("plain")});
  };
  EXPECT_EQ(run("for;u;units\nlevel_var;{u};1\nendf"), (Lines{"level_var;Alden;1", "level_var;7;1", "level_var;plain;1"}));

  // A loop whose list cannot be evaluated is skipped, and says so.
  test::LogCapture log;
  // "missing" is not in the table, so the evaluator throws. The processor catches that, leaves out
  // the body and still hands out the line after endf.
  EXPECT_EQ(run("for;u;missing\nlevel_var;{u};1\nendf\nlevel_var;after;1"), Lines{"level_var;after;1"});
  EXPECT_TRUE(log.contains("Could not evaluate {missing} in for;u;missing"));
}

TEST_F(EventProcessorTest, EachConditionIsEvaluatedOncePerPass) {
  // A condition with a side effect: it appends to a local list and is false.
  Value appended = Value::list();
  // The function holds a reference to a local of this test, so it may be called only while the
  // test body runs.
  scripted->answers["grow()"] = [&] {
    appended.push_back(Value(1));
    return Value(false);
  };
  scripted->answers["grow_elif()"] = [&] {
    appended.push_back(Value(2));
    return Value(false);
  };
  EXPECT_EQ(run("if;grow()\nlevel_var;a;1\nelif;grow_elif()\nlevel_var;b;1\nelse\nlevel_var;c;1\nend"),
            Lines{"level_var;c;1"});
  // A second evaluation would append again, and a wrong order would give 2 before 1, so this one
  // list shows both the count and the sequence.
  EXPECT_EQ(appended, Value::list({1, 2}));
  EXPECT_EQ(scripted->calls["grow()"], 1);
  EXPECT_EQ(scripted->calls["grow_elif()"], 1);
}

TEST_F(EventProcessorTest, BrokenBlocksFailNamingTheLine) {
  struct Case {
    std::string script;
    std::string message;
  };
  const Case cases[] = {
      {"if;False\nlevel_var;a;1", "Line 0: if;False has no corresponding terminator"},
      {"level_var;a;1\nfor;i;[]\nlevel_var;b;1", "Line 1: for;i;[] has no corresponding terminator"},
      {"level_var;a;1\nendf", "Line 1: endf has no open loop"},
  };
  for (const Case& c : cases) {
    try {
      run(c.script);
      // Records the failure without leaving the test, so the remaining scripts are still tried.
      ADD_FAILURE() << c.script << " ran";
    } catch (const EventError& failure) {
      EXPECT_EQ(failure.message(), c.message);
      // An assertion that stops the test, because the next line reads the first frame and must not
      // do so on an empty list.
      ASSERT_EQ(failure.frames().size(), 1u);
      EXPECT_EQ(failure.frames()[0].event_name, "0 Test");
      EXPECT_NE(std::string(failure.what()).find("    EventError: " + c.message), std::string::npos);
    }
  }
}

TEST_F(EventProcessorTest, ARestoredProcessorGoesOnWithItsOwnScript) {
  EventProcessor processor("0 Test", "for;i;['a', 'b']\nlevel_var;{i};1\nlevel_var;{i}2;1\nendf\nlevel_var;end;1", evaluator);
  ASSERT_EQ(processor.fetch_next_command()->nid(), "level_var");  // a
  // The current line is the one just handed out. The saved command pointer is already one further,
  // at 2, which is where a restored processor goes on.
  EXPECT_EQ(processor.get_current_line(), 1);
  EXPECT_EQ(processor.get_source_line(1), "level_var;{i};1");
  // Saved in the middle of the first pass, with the loop open at item a and one line of its body
  // still to come.
  const Value saved = processor.save();
  EXPECT_EQ(saved.get("command_pointer"), Value(2));

  // The stored event changed since; the restored processor keeps the old
  // script, its loop and its place.
  scripted->answers["['a', 'b']"] = [] { return constant_list({"changed"}); };
  auto restored = EventProcessor::restore(saved, evaluator);
  // The first line comes from the rest of the pass for a, then b follows from the saved items. If
  // the list were evaluated again, "changed" would turn up here.
  EXPECT_EQ(run(*restored), (Lines{"level_var;a2;1", "level_var;b;1", "level_var;b2;1", "level_var;end;1"}));
  EXPECT_TRUE(restored->finished());
  // The restored loop was closed by its own endf, so nothing is left on the stack at the end of
  // the script.
  EXPECT_EQ(restored->iterator_stack().size(), 0u);
  EXPECT_EQ(EventIterator({"a", "b"}).to_string(), "<EventIterator: [a, b]>");
}

}  // namespace
}  // namespace qv
