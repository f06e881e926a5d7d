#pragma once
// The text forms a save document uses for values JSON has no form for, and
// the UTF-8 rule its texts follow; shared by the save checker, writer and
// reader so all three agree.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/value.h"

namespace qv::save_text {

// The byte length of the well-formed UTF-8 character (no overlong form, no
// surrogate, nothing past U+10FFFF) starting at `at`, or 0 when there is none.
std::size_t utf8_length(std::string_view text, std::size_t at);
bool is_utf8(std::string_view text);

// A date that exists, in years 1 to 9999.
bool valid_datetime(const DateTime& t);
// "YYYY-MM-DDTHH:MM:SS.ffffff".
std::string format_datetime(const DateTime& t);
// Exactly format_datetime's form of a valid date-time, or nothing.
std::optional<DateTime> parse_datetime(std::string_view text);

// One step of the way from a save's top value to a value inside it; the
// checker and the reader keep the way as they walk and write it out only
// for a message.
struct PathStep {
  enum class Kind : std::uint8_t { Position, KeyPosition, Key, Payload } kind;
  std::size_t position = 0;
  const Value* key = nullptr;  // Key: the dict key, alive while the step is
};
// The steps as "[3]", ".keys()[0]", "['owner']" and ".data", joined; empty
// for the top.
std::string format_path(const std::vector<PathStep>& path);

}  // namespace qv::save_text
