#pragma once
// The tokens of one command line as the editing aids read it: the command
// nid first, then arguments, then flags, with where each token starts.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// What the end of a line is being typed into.
enum class ParseMode { COMMAND = 1, ARGS = 2, FLAGS = 3, EOL = 4 };

// The token that marks a comment begun on the line.
inline constexpr std::string_view EOL_MARKER = "__EOL__";

struct EventCommandTokens {
  std::vector<std::string> tokens;
  std::string source;
  std::vector<std::size_t> token_idx;  // the character index each token starts at
  std::size_t start_idx = 0;
  std::size_t command_idx = 0;
  std::size_t arg_idx = 1;
  std::size_t flag_idx = 99;

  // The first token, or nothing (empty) when there are none.
  std::string_view command() const { return tokens.empty() ? std::string_view() : std::string_view(tokens.front()); }
  std::vector<std::string> args() const;
  std::vector<std::string> flags() const;
  ParseMode mode() const;
};

}  // namespace qv
