#pragma once
// The mark-up of dialog texts as the text box and the dialog log read it:
// a brace command is a "{", a run without "{", and the next "}".

#include <string>
#include <string_view>

namespace qv {

// One past the brace command that opens at `at`, or npos when the "{"
// there opens none.
std::size_t brace_command_end(std::string_view text, std::size_t at);

// The text with every brace command removed.
std::string without_brace_commands(std::string_view text);

// Every occurrence of `from` replaced, left to right, never inside a
// replacement.
void replace_all(std::string& text, std::string_view from, std::string_view to);

}  // namespace qv
