#pragma once
// Texts from damaged files quoted inside error messages: cut to a readable
// length and with every byte outside printable ASCII written as \xNN, so a
// message stays one clean line of UTF-8 whatever the file held.

#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

// About how many characters of a bad value a message quotes.
inline constexpr std::size_t MESSAGE_EXCERPT_LENGTH = 80;

// The text escaped as above; longer than `limit` characters, its first
// `limit` followed by "...".
std::string message_excerpt(std::string_view text, std::size_t limit = MESSAGE_EXCERPT_LENGTH);

}  // namespace qv
