#pragma once
// What an event hands the text entry screen under "text_entry" in the
// game's memory objects, and the check a default text must pass.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct TextEntry {
  static constexpr std::string_view memory_key = "text_entry";

  // The game variable that receives the text.
  std::string nid;
  std::string header;
  int character_limit = 16;
  // Names of the character groups left off the keyboard.
  std::vector<std::string> illegal_groups;
  bool force_entry = false;
  std::optional<std::string> default_text;
  int minimum = 0;
};

// The text's length in characters (code points).
int character_count(std::string_view text);
// Whether the text fits the limit and minimum and holds no character of
// the named groups (names in any case).
bool fits_entry(std::string_view text, const TextEntry& entry);

}  // namespace qv
