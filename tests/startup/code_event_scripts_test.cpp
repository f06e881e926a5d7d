// Code-flavoured event scripts as start-up wires them, through the real
// interpreter: the compiled text, resuming at a saved command, failures
// naming the script line, the command wrappers of `EC`, and the late-bound
// `created_unit`.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/script_watchdog.h"
#include "events/code_scripts/code_script_engine.h"
#include "events/code_scripts/command_wrappers.h"
#include "events/code_scripts/python_event_processor.h"
#include "events/commands/argument_types.h"
#include "events/event.h"
#include "events/event_error.h"
#include "harness/log_capture.h"
#include "scripting/python_run.h"
#include "startup/startup.h"
#include "harness/wired_prologue.h"

namespace qv {
namespace {

class CodeEventScriptsTest : public test::WiredPrologue {
 protected:
  void SetUp() override {
    WiredPrologue::SetUp();
    ASSERT_NE(code_script_engine(), nullptr);
  }

  const CodeScriptEngine& engine() const { return *code_script_engine(); }
  CodeScriptContext context(const std::string& nid = "Global T") { return CodeScriptContext{&g, nullptr, nullptr, {}, &args, nid}; }
  std::unique_ptr<PythonEventProcessor> processor(const std::string& script, int pointer = 0) {
    return std::make_unique<PythonEventProcessor>(engine(), "Global T", script, context(), pointer);
  }
  // The numbers the command sequence hands out, to its end.
  std::vector<int> numbers(const std::string& script, int pointer) {
    auto runnable = engine().get_runnable(engine().compile("Global T", script, pointer), context());
    std::vector<int> out;
    while (auto next = runnable->next()) out.push_back(next->first);
    return out;
  }
  static const EventArgument& argument(const EventCommand& command, std::string_view keyword) {
    const EventArgument* found = command.parameters.find(keyword);
    if (!found) throw std::runtime_error("no argument " + std::string(keyword));
    return *found;
  }

  Value args = Value::dict();
};

TEST_F(CodeEventScriptsTest, TheCompiledTextYieldsNumberedCommandsUnderResumeChecks) {
  const CompiledEvent compiled =
      engine().compile("Global T", "#pyev1\nx = 2\nif x > 1:\n    $speak \"Alden\" \"Enough.\", no_block", 0);
  const std::string expected =
      "_PTR = 0\n"
      "def _qv_event_gen():\n"
      "\t#pyev1\n"
      "\tx = 2\n"
      "\tif (_PTR in [1] and RESUME_CHECK.catching_up) or (x > 1):\n"
      "\t    yield (DO_NOT_EXECUTE_SENTINEL if (_PTR >= 1 and RESUME_CHECK.check_set_caught_up(1)) else 1, "
      "EC.speak(\"Alden\",\"Enough.\").set_flags(\"no_block\"))";
  ASSERT_GE(compiled.compiled.size(), expected.size());
  EXPECT_EQ(compiled.compiled.substr(compiled.compiled.size() - expected.size()), expected);
  EXPECT_EQ(compiled.compiled.find("RESUME_CHECK ="), std::string::npos);
  // The header starts with an empty line and binds the script's names.
  EXPECT_EQ(compiled.compiled.rfind("\nfrom quorvane.event_scripts import (EC, DO_NOT_EXECUTE_SENTINEL", 0), 0u);

  // Conditions keep their meaning behind the inserted test: a walrus, a
  // conditional expression; the `elif` gets its own test; a string that
  // goes on over lines keeps its text.
  auto p = processor(
      "#pyev1\nif n := 2:\n    $wait n\nelif n > 5:\n    $wait 0\nif n if n > 5 else 0:\n    $wait 0\n"
      "s = \"\"\"a\nb\"\"\"\n$speak \"x\" s");
  auto first = p->fetch_next_command();
  ASSERT_TRUE(first);
  EXPECT_EQ(argument(*first, "Time").value(), Value(2));
  auto second = p->fetch_next_command();
  ASSERT_TRUE(second);
  EXPECT_EQ(argument(*second, "Text").value(), Value("a\nb"));
  EXPECT_NE(p->compiled().compiled.find("\telif (_PTR in [2] and RESUME_CHECK.catching_up) or (n > 5):"),
            std::string::npos);

  // Syntax failures are the interpreter's own.
  EXPECT_THROW(engine().compile("Global T", "#pyev1\nif x\n", 0), ScriptError);
}

TEST_F(CodeEventScriptsTest, AResumedScriptCatchesUpToItsSavedCommand) {
  const std::string five = "#pyev1\n$wait 10\n$wait 10\n$wait 10\n$wait 10\n$wait 10";
  EXPECT_EQ(numbers(five, 0), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(numbers(five, 3), (std::vector<int>{-1, -1, -1, 4, 5}));
  EXPECT_EQ(numbers(five, 5), (std::vector<int>{-1, -1, -1, -1, -1}));

  // Saved after command 3, the processor goes on with 4.
  auto p = processor(five);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(p->fetch_next_command());
  EXPECT_EQ(p->get_current_line(), 3);
  const Value saved = p->save();
  EXPECT_EQ(saved.get("curr_cmd_idx"), Value(3));
  EXPECT_EQ(saved.get("source"), Value(five));
  auto resumed = PythonEventProcessor::restore(saved, engine(), context());
  EXPECT_EQ(resumed->get_current_line(), -1);
  ASSERT_TRUE(resumed->fetch_next_command());
  EXPECT_EQ(resumed->curr_cmd_idx(), 4);

  // Saved after the last, it ends at the first fetch.
  auto last = PythonEventProcessor::restore(
      Value::dict({{"nid", Value("Global T")}, {"source", Value(five)}, {"curr_cmd_idx", Value(5)}}), engine(), context());
  EXPECT_FALSE(last->fetch_next_command());
  EXPECT_TRUE(last->finished());

  // A loop whose condition is now false but whose body holds the pointer is
  // entered once; an `if` in a later turn of a loop obeys its own condition.
  const std::string loop = "#pyev1\nn = 0\nwhile n > 0:\n    $wait 1\n    n -= 1\n$wait 2";
  EXPECT_EQ(numbers(loop, 1), (std::vector<int>{-1, 2}));
  const std::string nested = "#pyev1\nfor i in range(3):\n    if i == 0:\n        $wait 1\n    $wait 2";
  EXPECT_EQ(numbers(nested, 1), (std::vector<int>{-1, 2, 2, 2}));
}

TEST_F(CodeEventScriptsTest, FailuresNameTheEventAndTheScriptLine) {
  const std::string script = "#pyev1\n$wait 10\ny = 1/0\n$wait 10";
  const std::string head =
      "\n    Event \"Global T\", Line 3:\n        y = 1/0\n    InvalidPythonError: division by zero\n\nTraceback";
  for (const int pointer : {0, 1}) {
    SCOPED_TRACE(pointer);
    auto p = processor(script, pointer);
    if (pointer == 0) {
      auto first = p->fetch_next_command();
      ASSERT_TRUE(first);
      EXPECT_EQ(first->nid(), "wait");
    }
    try {
      p->fetch_next_command();
      FAIL() << "the division did not fail";
    } catch (const InvalidPythonError& failure) {
      EXPECT_EQ(std::string(failure.what()).substr(0, head.size()), head);
      EXPECT_EQ(failure.frames().front().line_num, 3);
    }
  }

  // Code without commands runs when its sequence is made, then ends.
  run_python("import sys\nsys.qv_ran = 0");
  auto plain = processor("#pyev1\nimport sys\nsys.qv_ran += 1");
  EXPECT_EQ(evaluate_python("__import__('sys').qv_ran"), Value(1));
  EXPECT_FALSE(plain->fetch_next_command());
  EXPECT_TRUE(plain->finished());
  EXPECT_FALSE(processor("#pyev1\n# a note only")->fetch_next_command());
  // ... and a failure there names its line, without a traceback.
  try {
    processor("#pyev1\nx = 1\nraise ValueError('bad')");
    FAIL() << "the script's start did not fail";
  } catch (const InvalidPythonError& failure) {
    EXPECT_STREQ(failure.what(), "\n    Event \"Global T\", Line 3:\n        raise ValueError('bad')\n    InvalidPythonError: bad");
  }

  // A command no wrapper knows fails when reached.
  auto unknown = processor("#pyev1\n$wait 1\n$no_such_command 1");
  ASSERT_TRUE(unknown->fetch_next_command());
  try {
    unknown->fetch_next_command();
    FAIL() << "an unknown command ran";
  } catch (const InvalidPythonError& failure) {
    EXPECT_EQ(failure.frames().front().line_num, 3);
    EXPECT_NE(failure.message().find("no_such_command"), std::string::npos);
  }

  try {
    processor("#pyev1\nx = '__COMMAND_SENTINEL'\n$wait 1");
    FAIL() << "a script holding the sentinel compiled";
  } catch (const std::runtime_error& failure) {
    EXPECT_STREQ(failure.what(), "Number of commands does not match number of sentinels.");
  }
}

TEST_F(CodeEventScriptsTest, ErrorsGiveTheScriptsOwnLinesAndASyntaxErrorNamesTheEvent) {
  // The traceback's line of the script is the script's own, with its text.
  try {
    processor("#pyev1\nx = 1\n\ny = [1][x]\n$wait 1")->fetch_next_command();
    FAIL() << "the index did not fail";
  } catch (const InvalidPythonError& failure) {
    EXPECT_EQ(failure.frames().front().line_num, 4);
    EXPECT_NE(std::string(failure.what()).find("line 4, in _qv_event_gen\n    y = [1][x]"), std::string::npos)
        << failure.what();
  }
  // A syntax error names the event and the script's line, before and after
  // a command line, and in the compiled text's own pass.
  const std::vector<std::pair<std::string, int>> broken = {
      {"#pyev1\nx = (1,\n$wait 1", 2},
      {"#pyev1\n$wait 1\n$wait 2\nif x = 1:\n    $wait 3", 4},
      {"#pyev1\n$wait 1\n\n$class 1", 4},
  };
  for (const auto& [script, line] : broken) {
    SCOPED_TRACE(script);
    try {
      processor(script);
      FAIL() << "the script compiled";
    } catch (const InvalidPythonError& failure) {
      EXPECT_EQ(failure.frames().front().event_name, "Global T");
      EXPECT_EQ(failure.frames().front().line_num, line);
      EXPECT_NE(failure.message().find("SyntaxError"), std::string::npos) << failure.message();
      EXPECT_EQ(std::string(failure.what()).find("<unknown>"), std::string::npos) << failure.what();
    }
  }
}

TEST_F(CodeEventScriptsTest, ARunawayScriptIsStoppedAtItsBudgetAtItsOwnLine) {
  using namespace std::chrono;
  script_watchdog().set_budget(milliseconds(300));
  struct Case {
    const char* what;
    std::string script;
    std::vector<int> lines;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"a busy loop", "#pyev1\nx = 0\nwhile True:\n    x += 1", {3, 4}, "the script ran past its time budget of 0.3 s"},
      {"a loop that issues a command each pass", "#pyev1\nwhile True:\n    $game_var \"x\" 1", {2, 3},
       "the script ran past its time budget of 0.3 s"},
      {"an hour's sleep", "#pyev1\nimport time\n$wait 1\ntime.sleep(3600)", {4}, "the script ran past its time budget of 0.3 s"},
      {"a loop that catches every Exception", "#pyev1\nwhile True:\n    try:\n        pass\n    except Exception:\n        pass",
       {2, 3, 4, 5, 6}, "the script ran past its time budget of 0.3 s"},
      {"a huge power", "#pyev1\n$wait 1\nx = 10**10**8", {3}, "integer power refused"},
      {"a huge shift", "#pyev1\nx = 1 << (1 << 40)", {2}, "integer shift refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto start = steady_clock::now();
    try {
      const ScriptWatchdog::Scope budget(script_watchdog());
      auto p = processor(c.script);
      while (p->fetch_next_command()) {
      }
      FAIL() << "the script ended by itself";
    } catch (const InvalidPythonError& failure) {
      EXPECT_EQ(failure.frames().front().event_name, "Global T");
      EXPECT_NE(std::ranges::find(c.lines, failure.frames().front().line_num), c.lines.end())
          << failure.frames().front().line_num;
      EXPECT_NE(failure.message().find(c.message), std::string::npos) << failure.message();
    } catch (const EventError& failure) {
      ADD_FAILURE() << failure.what();
    }
    EXPECT_LT(steady_clock::now() - start, seconds(5));
  }
  // Outside any budget, a script runs as long as it takes.
  EXPECT_EQ(evaluate_python("sum(range(10))"), Value(45));
  EXPECT_EQ(evaluate_python("2 ** 1000 > 0 and (1 << 4000) > 0"), Value(true));
}

TEST_F(CodeEventScriptsTest, WrappersBuildCommandsFromTheScriptsValues) {
  auto p = processor(
      "#pyev1\n"
      "$remove_portrait \"Alden\"\n"
      "$remove_portrait \"Alden\" Slide=\"left\"\n"
      "$table \"T\" \"a,b\" Alignment=\"center\" TextAlign=\"right\" Dimensions=\"2,3\"\n"
      "$move_unit game.get_unit('Alden') (1, 2) Speed=2.5\n"
      "$say \"Alden\" \"a\" \"b\" \"c\"\n"
      "$wait 10, no_warn\n");
  std::vector<EventCommand> commands;
  while (auto next = p->fetch_next_command()) commands.push_back(std::move(*next));
  ASSERT_EQ(commands.size(), 6u);

  // One required and two optional keywords: only what the script set.
  EXPECT_EQ(commands[0].parameters.size(), 1u);
  EXPECT_EQ(argument(commands[0], "Portrait").value(), Value("Alden"));
  EXPECT_EQ(commands[1].parameters.size(), 2u);
  EXPECT_EQ(argument(commands[1], "Slide").value(), Value("left"));
  EXPECT_FALSE(commands[1].parameters.contains("SpeedMult"));

  // Enumeration texts become members; other texts stay as written.
  EXPECT_EQ(argument(commands[2], "Alignment").value(), convert("Align", "center"));
  EXPECT_TRUE(argument(commands[2], "Alignment").value().is_enum());
  EXPECT_EQ(argument(commands[2], "TextAlign").value(), convert("HAlign", "right"));
  EXPECT_EQ(argument(commands[2], "Dimensions").value(), Value("2,3"));

  // Units, pairs and numbers arrive as the script gave them.
  EXPECT_EQ(argument(commands[3], "Unit").value(), g.get_unit("Alden")->memo_key());
  EXPECT_EQ(argument(commands[3], "Position").value(), Value::tuple({1, 2}));
  EXPECT_EQ(argument(commands[3], "Speed").value(), Value(2.5));

  EXPECT_EQ(argument(commands[4], "Text").value(), Value::list({Value("a"), Value("b"), Value("c")}));
  EXPECT_EQ(commands[5].chosen_flags, (FlagSet{"from_python", "no_warn"}));
  for (const EventCommand& command : commands) EXPECT_TRUE(command.chosen_flags.contains("from_python"));
}

TEST_F(CodeEventScriptsTest, TheWrapperFileIsTheBannerAndTheTextScriptsRun) {
  // The scripts' module (and its EC) is made with the first script run.
  EXPECT_EQ(numbers("#pyev1\n$wait 10\n", 0), std::vector<int>{1});
  // Every name of the table has its function, and the text compiles.
  EXPECT_EQ(evaluate_python("len([n for n in dir(__import__('quorvane').event_scripts.EC) if not n.startswith('_') "
                            "and n not in ('Any', 'EventCommand')])"),
            Value(281));
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qv_wrapper_file_test";
  std::filesystem::create_directories(folder);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  startup::generate_all();
  std::filesystem::current_path(before);
  std::ifstream in(folder / "generated" / "event_command_wrappers.py", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), startup::get_codegen_header() + event_command_python_wrappers());
  std::filesystem::remove_all(folder);
}

TEST_F(CodeEventScriptsTest, CreatedUnitIsReadFromItsRunningEventAtEveryUse) {
  g.load_states({"free"});
  EventPrefab prefab;
  prefab.name = "Proxy";
  prefab.set_source(
      "#pyev1\n"
      "$wait (1 if created_unit else 0)\n"
      "$wait (1 if created_unit == game.get_unit('Alden') else 2)\n"
      "$wait (1 if created_unit == game.get_unit('Alden') else 2)\n");
  auto event = std::make_shared<Event>(prefab, generic_trigger(Value::dict()), g);
  events().append(event);

  test::LogCapture log;
  auto before = event->processor().fetch_next_command();
  ASSERT_TRUE(before);
  EXPECT_EQ(argument(*before, "Time").value(), Value(0));
  EXPECT_TRUE(log.contains("name 'created_unit' is not defined"));

  event->local_args().set_item("created_unit", g.get_unit("Alden")->memo_key());
  auto after = event->processor().fetch_next_command();
  ASSERT_TRUE(after);
  EXPECT_EQ(argument(*after, "Time").value(), Value(1));

  // Saved and loaded, it reads the loaded event of that nid.
  const Value saved = events().save();
  events().restore(saved);
  ASSERT_EQ(events().all_events().size(), 1u);
  auto loaded = events().all_events().front()->processor().fetch_next_command();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(argument(*loaded, "Time").value(), Value(1));

  // Once its event no longer runs, it answers nothing.
  events().clear();
  auto gone = processor("#pyev1\n$wait (1 if created_unit else 0)");
  test::LogCapture missing;
  auto answer = gone->fetch_next_command();
  ASSERT_TRUE(answer);
  EXPECT_EQ(argument(*answer, "Time").value(), Value(0));
  EXPECT_TRUE(missing.contains("Event with Global T not found in the game registry"));
}

TEST_F(CodeEventScriptsTest, ScriptsPlaceASpeakStylesBoxByAlignmentOrPoint) {
  // The style travels through the script into a command's value, so the
  // test reads what the script itself saw.
  auto p = processor(
      "#pyev1\n"
      "s = SpeakStyle()\n"
      "$wait (1 if s.position is None else 0)\n"
      "s.position = (10, 20)\n"
      "$wait (s.position[0] + s.position[1])\n"
      "s.position = 'top_left'\n"
      "merged = SpeakStyle().update(s)\n"
      "$wait (1 if merged.position == 'top_left' else 0)\n"
      "s.position = None\n"
      "$wait (1 if s.position is None and merged.copy().position == 'top_left' else 0)\n"
      "s.position = 3\n");
  for (const int expected : {1, 30, 1, 1}) {
    auto next = p->fetch_next_command();
    ASSERT_TRUE(next);
    EXPECT_EQ(argument(*next, "Time").value(), Value(expected));
  }
  // A value that is neither a name nor a pair is refused at its line.
  try {
    p->fetch_next_command();
    ADD_FAILURE() << "a number was taken as a place";
  } catch (const InvalidPythonError& failure) {
    EXPECT_EQ(failure.frames().front().line_num, 11);
    EXPECT_NE(std::string(failure.what()).find("alignment name"), std::string::npos) << failure.what();
  }
}

}  // namespace
}  // namespace qv
