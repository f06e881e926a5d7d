/*
 * Escapes and shortens text byte by byte; the limit counts input bytes, so an escaped byte adds
 * four characters to the result.
 */
#include "utilities/message_excerpt.h"

#include <fmt/format.h>

namespace qv {

std::string message_excerpt(std::string_view text, std::size_t limit) {
  std::string out;
  const std::size_t shown = std::min(text.size(), limit);
  out.reserve(shown + 8);
  for (std::size_t i = 0; i < shown; ++i) {
    // Unsigned, so bytes from 0x80 up format as two hex digits.
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7f)
      out += static_cast<char>(byte);
    else
      out += fmt::format("\\x{:02x}", byte);
  }
  if (shown < text.size()) out += "...";
  return out;
}

}  // namespace qv
