/*
 * Reads a script's dialect from its opening characters alone, taking two whole UTF-8 characters
 * after the marker.
 */
#include "data/database/event_version.h"

#include <algorithm>

#include "utilities/text_utils.h"

namespace qv {

namespace {

// The byte length of the UTF-8 character that starts with `lead`.
std::size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  // A stray byte counts as one, so the caller's loop still moves on.
  return 1;
}

}  // namespace

EventVersion get_event_version(std::string_view script) {
  constexpr std::string_view marker = "#pyev";
  if (!script.starts_with(marker)) return EventVersion::EVENT;
  std::string_view rest = script.substr(marker.size());
  std::size_t bytes = 0;
  // "#pyev1" and a line feed gives "1" plus the line feed, read as 1: PYEV1. "#pyev12" gives 12,
  // hence EVENT.
  for (int chars = 0; chars < 2 && bytes < rest.size(); ++chars)
    bytes += utf8_length(static_cast<unsigned char>(rest[bytes]));
  const std::string_view number = rest.substr(0, std::min(bytes, rest.size()));
  if (!is_int(number)) return EventVersion::EVENT;
  return intify(number).front() == 1 ? EventVersion::PYEV1 : EventVersion::EVENT;
}

}  // namespace qv
