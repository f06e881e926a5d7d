/*
 * Measures and checks entered text by whole UTF-8 characters, not bytes.
 */
#include "engine/screens/input/text_entry.h"

#include <set>

#include "utilities/enums.h"
#include "utilities/text_enum.h"

namespace qv {
namespace {

// In UTF-8, bytes after a character's first have the form 10xxxxxx.
bool continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

int character_count(std::string_view text) {
  int count = 0;
  for (char c : text) count += !continuation_byte(c);
  return count;
}

bool fits_entry(std::string_view text, const TextEntry& entry) {
  const int length = character_count(text);
  if (length > entry.character_limit || length < entry.minimum) return false;
  std::set<std::string> forbidden;
  // A name that matches no group is skipped.
  for (const std::string& name : entry.illegal_groups)
    if (const auto group = from_member_name<CharacterSet>(name, NameCase::AnyCase)) forbidden.merge(charset(*group));
  // Each step takes a lead byte with its continuation bytes, so a two-byte "é" is looked up whole.
  for (std::size_t i = 0; i < text.size();) {
    std::size_t end = i + 1;
    while (end < text.size() && continuation_byte(text[end])) ++end;
    if (forbidden.contains(std::string(text.substr(i, end - i)))) return false;
    i = end;
  }
  return true;
}

}  // namespace qv
