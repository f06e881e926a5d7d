#pragma once
// The plain script form: a line to a command, a script to its commands, and
// a command's argument texts to typed values just before it runs.
//
// A line is the command's nid or nickname, then arguments each after a
// ";": a flag of the command, "Keyword=value", or a positional value. A ";"
// inside braces belongs to its argument. Lines that begin with "#" or
// "comment;" are comments; lines that do not parse are kept as comments
// unless parsed strictly. Indices count characters (code points), not
// bytes.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "events/commands/event_command.h"
#include "events/commands/event_command_tokens.h"

namespace qv {

struct ArgToken {
  std::string string;
  std::size_t index = 0;  // where its first character stands in the line
};

struct ParsedLine {
  std::optional<EventCommand> command;
  // The argument (counted from 0 after the name) at which a strict parse
  // failed; -1 when a required argument is missing from a line with none.
  std::optional<int> failing_index;
};

// The tokens of a line between ";" outside braces, the name first; an empty
// line gives one empty token.
std::vector<ArgToken> get_command_arguments(std::string_view text);

// One line to a command. Not strict: never fails (a comment holds what does
// not parse). Strict: nothing, with the failing index when the name was
// known.
ParsedLine parse_text_to_command(std::string_view text, bool strict = false);

// One command per line ("\n" only), so an index into it is a line number.
std::vector<EventCommand> parse_script_to_commands(std::string_view text);

// Text to text: the brace evaluator of the running event.
using ArgumentEvaluator = std::function<std::string(std::string_view)>;

// The typed parameters and chosen flags of a parsed command: each text
// brace-evaluated (when an evaluator is given and its type allows it) and
// converted by its type; optional parameters that come to nothing are
// dropped, required ones stay with no value.
std::pair<EventParameters, FlagSet> convert_parse(const EventCommand& command, const ArgumentEvaluator& evaluator);
// The parameters passed through the evaluator, unconverted, and the flags.
std::pair<EventParameters, FlagSet> parse(const EventCommand& command, const ArgumentEvaluator& evaluator);

// The kind a line names, for editing tools: unknown names are comments.
const EventCommandKind& determine_command_type(std::string_view text);

// The tokens of a line for completion.
EventCommandTokens parse_event_line(std::string_view line);

}  // namespace qv
