/*
 * Works on dialog mark-up with plain left-to-right scans: finding where a brace command ends,
 * stripping the commands and swapping substrings.
 */
#include "events/dialog/dialog_markup.h"

namespace qv {

std::size_t brace_command_end(std::string_view text, std::size_t at) {
  // Looking for either brace makes a second "{" end the attempt: in "{a{b}" the first brace opens
  // nothing, the second opens "{b}".
  const std::size_t close = text.find_first_of("{}", at + 1);
  return close != std::string_view::npos && text[close] == '}' ? close + 1 : std::string_view::npos;
}

std::string without_brace_commands(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == '{') {
      if (const std::size_t end = brace_command_end(text, at); end != std::string_view::npos) {
        at = end;
        continue;
      }
    }
    out.push_back(text[at++]);
  }
  return out;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace qv
