// The text passes of the code-flavoured script compiler: the tokenizer of
// "$" lines and the call text it gives, the first pass, and the yields,
// condition tests and wrapping of the second (the interpreter's reading of
// the text stood in by a fixed layout).

#include "events/code_scripts/code_script_compiler.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace qv {
namespace {

TEST(CodeScriptTokenizer, CommandLinesBecomeCallsOfTheirArgumentsAndFlags) {
  struct Case {
    std::string line;
    std::vector<std::string> tokens;
    std::string call;
  };
  const std::vector<Case> cases = {
      {"$speak \"Alden\" \"Hi, there friend\"", {"speak", "\"Alden\"", "\"Hi, there friend\""},
       "speak(\"Alden\",\"Hi, there friend\").set_flags()"},
      {"$move_unit Alden (1, 2)", {"move_unit", "Alden", "(1, 2)"}, "move_unit(Alden,(1, 2)).set_flags()"},
      // Of two commas only the last marks the flags.
      {"$f a, b, c d", {"f", "a", "b", "c", "d"}, "f(a,b).set_flags(\"c\",\"d\")"},
      // A trailing blank leaves an empty last argument.
      {"$wait 10 ", {"wait", "10", ""}, "wait(10,).set_flags()"},
      // An unclosed quote is closed.
      {"$speak \"Alden", {"speak", "\"Alden\""}, "speak(\"Alden\").set_flags()"},
      // A trailing comment stays out of the call; a "#" in quotes is text.
      {"$wait 10 # later", {"wait", "10", "__EOL__"}, "wait(10).set_flags()"},
      {"$speak a, no_block# later", {"speak", "a", "no_block", "__EOL__"}, "speak(a).set_flags(\"no_block\")"},
      {"$speak \"Alden\" \"a # b\"", {"speak", "\"Alden\"", "\"a # b\""}, "speak(\"Alden\",\"a # b\").set_flags()"},
      // Brackets of one kind nest; quotes inside them hide brackets.
      {"$f [1, [2, 3]] {\"a\": (1, \")\")}", {"f", "[1, [2, 3]]", "{\"a\": (1, \")\")}"},
       "f([1, [2, 3]],{\"a\": (1, \")\")}).set_flags()"},
      {"$f (1, 2", {"f", "(1, 2"}, "f((1, 2).set_flags()"},
      // A keyword argument is one token; a tab is an ordinary character.
      {"$table \"T\" Alignment=\"center\"", {"table", "\"T\"", "Alignment=\"center\""},
       "table(\"T\",Alignment=\"center\").set_flags()"},
      {"$wait\t10", {"wait\t10"}, "wait\t10().set_flags()"},
      // Soft line breaks in arguments become blanks.
      {"$speak \"a\u2028b\"", {"speak", "\"a\u2028b\""}, "speak(\"a b\").set_flags()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const EventCommandTokens tokens = SWSCompilerV1::parse_line(c.line);
    EXPECT_EQ(tokens.tokens, c.tokens);
    EXPECT_EQ(to_py_event_command(tokens).first, c.call);
  }
}

TEST(CodeScriptTokenizer, ColumnsCountCharactersFromTheLine) {
  const EventCommandTokens tokens = SWSCompilerV1::parse_line("  $speak  \"Ælfric\" x, no_block");
  EXPECT_EQ(tokens.start_idx, 2u);
  EXPECT_EQ(tokens.token_idx, (std::vector<std::size_t>{3, 10, 19, 22}));
  EXPECT_EQ(tokens.flag_idx, 3u);
  EXPECT_EQ(to_py_event_command(tokens).second, 2u);

  EXPECT_TRUE(SWSCompilerV1::parse_line("x = '$wait 10'").tokens.empty());
  EXPECT_TRUE(SWSCompilerV1::parse_line("").tokens.empty());
}

TEST(CodeScriptFirstPass, CommandLinesBecomeSentinelsInOrder) {
  const ScriptWithSentinel sws = SWSCompilerV1("#pyev1\u2029x = 1\n    $wait 10\n$speak a b").compile_sws();
  EXPECT_EQ(sws.source, "#pyev1\nx = 1\n__COMMAND_SENTINEL\n__COMMAND_SENTINEL");
  ASSERT_EQ(sws.commands.size(), 2u);
  EXPECT_EQ(sws.commands[0].source, "    $wait 10");
  EXPECT_EQ(sws.commands[1].tokens.front(), "speak");
}

// A layout as the interpreter would read it, fixed by the test.
PostComp fixed_layout(ScriptLayout layout) {
  return PostComp{[layout](std::string_view) { return layout; }, "\n# header"};
}

TEST(CodeScriptSecondPass, YieldsChecksAndWrapping) {
  ScriptLayout layout;
  // `while n < 3:` on line 3, its condition at columns 6..11, holding command 2.
  layout.blocks.push_back(ConditionalBlock{3, 6, 3, 11, {2}});
  layout.string_continuation_lines = {6};
  const std::string script = "#pyev1\n$wait 1\nwhile n < 3:\n    $wait 2, no_block\ns = '''a\nb'''";
  const CompiledEvent fresh = Compiler::compile(fixed_layout(layout), "Global T", script);
  EXPECT_EQ(fresh.compiled,
            "\n# header\n_PTR = 0\ndef _qv_event_gen():\n\t#pyev1\n"
            "\tyield (DO_NOT_EXECUTE_SENTINEL if (_PTR >= 1 and RESUME_CHECK.check_set_caught_up(1)) else 1, "
            "EC.wait(1).set_flags())\n"
            "\twhile (_PTR in [2] and RESUME_CHECK.catching_up) or (n < 3):\n"
            "\t    yield (DO_NOT_EXECUTE_SENTINEL if (_PTR >= 2 and RESUME_CHECK.check_set_caught_up(2)) else 2, "
            "EC.wait(2).set_flags(\"no_block\"))\n"
            "\ts = '''a\nb'''");
  EXPECT_EQ(fresh.source, script);
  EXPECT_EQ(fresh.event, "Global T");
  EXPECT_EQ(fresh.gen_def_line, 4);

  const CompiledEvent resumed = Compiler::compile(fixed_layout(layout), "Global T", script, 2);
  EXPECT_NE(resumed.compiled.find("\n# header\nRESUME_CHECK = ResumeCheck(2)\n_PTR = 2\ndef _qv_event_gen():\n"),
            std::string::npos);
  EXPECT_EQ(resumed.gen_def_line, 5);

  // A script of comments only gets a closing `pass`.
  ScriptLayout empty;
  empty.has_statement = false;
  EXPECT_EQ(Compiler::compile(fixed_layout(empty), "Global T", "#pyev1\n# nothing").compiled,
            "\n# header\n_PTR = 0\ndef _qv_event_gen():\n\t#pyev1\n\t# nothing\n\tpass");
}

TEST(CodeScriptSecondPass, FailuresAndTheAnalyzerText) {
  const PostComp postcomp = fixed_layout({});
  try {
    Compiler::compile(postcomp, "Global T", "#pyev1\nx = '__COMMAND_SENTINEL'\n$wait 1");
    FAIL() << "a script holding the sentinel compiled";
  } catch (const std::runtime_error& failure) {
    EXPECT_STREQ(failure.what(), "Number of commands does not match number of sentinels.");
  }
  try {
    Compiler::compile(postcomp, "Global T", "speak;Alden;Hi");
    FAIL() << "a plain script compiled";
  } catch (const std::runtime_error& failure) {
    EXPECT_STREQ(failure.what(), "In event Global T: Unknown python event version: 'EVENT'");
  }
  EXPECT_EQ(Compiler::compile_analyzer("#pyev1\nif x:\n    $speak a b, hold\n"),
            "#pyev1\nif x:\n    EC.speak(a,b).set_flags(\"hold\")\n");
  EXPECT_THROW(Compiler::compile_analyzer("wait;1"), std::runtime_error);
}

}  // namespace
}  // namespace qv
