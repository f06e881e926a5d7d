#pragma once
// Walking UTF-8 text one character (code point) at a time. Text positions
// of the text functions count characters, not bytes. A byte that starts no
// valid sequence counts as one character of its own, so any byte string
// can be walked.

#include <cstddef>
#include <string_view>

namespace qv::utf8 {

// The byte length of the character that starts at text[at] (at < size).
constexpr std::size_t char_size(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (at + n > text.size()) return 1;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return 1;
  return n;
}

// Calls fn(character) for each character of the text, in order.
template <typename Fn>
void for_each_char(std::string_view text, Fn&& fn) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t n = char_size(text, at);
    fn(text.substr(at, n));
    at += n;
  }
}

// The number of characters.
constexpr std::size_t length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += char_size(text, at)) ++count;
  return count;
}

// The byte offset of character `index`; the text's size when it has no
// more characters than that.
constexpr std::size_t offset(std::string_view text, std::size_t index) {
  std::size_t at = 0;
  for (; index > 0 && at < text.size(); --index) at += char_size(text, at);
  return at;
}

// Characters [start, stop) of the text, cut to its length.
constexpr std::string_view substr(std::string_view text, std::size_t start, std::size_t stop) {
  if (stop <= start) return {};
  const std::size_t begin = offset(text, start);
  const std::size_t end = begin + offset(text.substr(begin), stop - start);
  return text.substr(begin, end - begin);
}

}  // namespace qv::utf8
