#pragma once
// The compiler of code-flavoured scripts (those beginning with "#pyev1"):
// the script is Python, and every line whose first non-blank character is
// "$" is one event command. The compiler turns it into the text of a
// generator function, `_qv_event_gen`, that runs the script's code and
// hands out each command as a pair (command number, command); the numbers
// count the "$" lines from 1, so a saved game compiles the same script
// again with a resume pointer and continues after the last command handed
// out.
//
// Only text passes live here. What needs the interpreter (reading the text
// with its own parser, the header binding the engine's modules) comes from
// the interpreter's side as a PostComp.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "events/commands/event_command_tokens.h"

namespace qv {

inline constexpr std::string_view COMMAND_SENTINEL = "__COMMAND_SENTINEL";
inline constexpr int DO_NOT_EXECUTE_SENTINEL = -1;
inline constexpr std::string_view EVENT_INSTANCE = "EC";
inline constexpr std::string_view EVENT_GEN_NAME = "_qv_event_gen";
// The commands a running event moves behind the other queued ones, and
// the commands that call other events (for script checkers).
inline constexpr std::string_view SAVE_COMMAND_NIDS[] = {"battle_save", "prep", "base"};
inline constexpr std::string_view EVENT_CALL_COMMAND_NIDS[] = {"trigger_script", "trigger_script_with_args"};

// The script with every command line replaced by COMMAND_SENTINEL (the
// whole line, indentation included) and the tokens of those lines in order.
struct ScriptWithSentinel {
  std::string source;
  std::vector<EventCommandTokens> commands;
};

// A compiled script: the event's nid, the script as handed in and the
// compiled text.
struct CompiledEvent {
  std::string event;
  std::string source;
  std::string compiled;
  // The 1-based line of the generator's definition in `compiled`: script
  // line n stands n lines below it.
  int gen_def_line = 0;
};

// First pass.
class SWSCompilerV1 {
 public:
  explicit SWSCompilerV1(std::string_view script) : script_(script) {}
  ScriptWithSentinel compile_sws() const;
  // The tokens of a command line; empty tokens (and no source) for a line
  // that is no command line.
  static EventCommandTokens parse_line(std::string_view line);
  static bool is_command_line(std::string_view line);

 private:
  std::string_view script_;
};

// The call text of one command ("speak(\"Alden\",\"Hi\").set_flags()") and
// its indentation width. A trailing comment stays out of the call.
std::pair<std::string, std::size_t> to_py_event_command(const EventCommandTokens& tokens);

// A statement of the text whose body the resume pointer may lie in (`if`,
// `elif`, `while`): where its own condition starts and ends (1-based line,
// 0-based byte column, as the interpreter's parser gives them) and the
// numbers of the commands inside its body at any depth.
struct ConditionalBlock {
  int test_line = 0;
  std::size_t test_col = 0;
  int test_end_line = 0;
  std::size_t test_end_col = 0;
  std::vector<int> commands;
};

// What the interpreter reads from a text in which each command is the line
// "yield <its number>" at the command's indentation.
struct ScriptLayout {
  std::vector<ConditionalBlock> blocks;
  // 1-based lines that continue a string literal begun on an earlier line.
  std::vector<int> string_continuation_lines;
  // False when the text holds comments and blanks only.
  bool has_statement = true;
};

// Second pass. `analyze` reads a text with the interpreter's parser (and
// throws its syntax failure); it is given the script with each command as
// a bare numbered yield (the lines and columns of everything else are those
// of the yields text, and a bare yield is a small fraction of a full one to
// parse). `header` binds the script's names and begins with an empty line.
struct PostComp {
  std::function<ScriptLayout(std::string_view text)> analyze;
  std::string header;

  std::string postcompile(const ScriptWithSentinel& sws, int pointer = 0) const;
};

// Each command line as a plain call on `EC`, for static checks.
struct AnalyzerPostComp {
  static std::string postcomp(const ScriptWithSentinel& sws);
};

// The steps of the second pass, in order (each a pure text pass).
namespace postcomp_steps {
// Step 1: every sentinel becomes the yield of its command; throws
// std::runtime_error when the counts differ.
std::string insert_yields(const ScriptWithSentinel& sws);
// The text `analyze` reads: every sentinel becomes "yield <number>".
std::string insert_yield_markers(const ScriptWithSentinel& sws);
// Step 2: each block's condition becomes "(<the pointer lies in its body
// while catching up>) or (<its own condition>)".
std::string insert_resume_checks(std::string_view text, const std::vector<ConditionalBlock>& blocks);
// Step 3: one tab before every line (but string continuations), under the
// generator's definition, the pointer and, past 0, the resume check.
std::string wrap(std::string_view text, int pointer, const ScriptLayout& layout);
}  // namespace postcomp_steps

class Compiler {
 public:
  // Throws std::runtime_error "In event %s: Unknown python event version:
  // '%s'" for a script of no code-flavoured version; the passes' failures
  // pass on.
  static CompiledEvent compile(const PostComp& postcomp, std::string_view event_name, std::string_view script,
                               int pointer = 0);
  static std::string compile_analyzer(std::string_view script);
};

}  // namespace qv
