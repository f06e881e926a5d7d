/*
 * Decides which bytes and dates a save accepts, and turns dates and value paths into text. A whole
 * text is checked by stepping from character to character with the length decoder, where a length
 * of 0 means a malformed sequence and ends the walk. Parsing a date tests its shape first, then
 * its digits, then its ranges; formatting applies no range test, so its caller must pass a valid
 * date. No state is kept between calls.
 */
#include "utilities/save_text_forms.h"

#include <fmt/format.h>

#include <cstdint>

namespace qv::save_text {

// Needs i < s.size(), since the lead byte is read unchecked.
std::size_t utf8_length(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  std::size_t extra = 0;
  std::uint32_t code = 0;
  if ((c & 0xE0) == 0xC0)
    extra = 1, code = c & 0x1F;
  else if ((c & 0xF0) == 0xE0)
    extra = 2, code = c & 0x0F;
  else if ((c & 0xF8) == 0xF0)
    extra = 3, code = c & 0x07;
  else
    return 0;
  // A sequence cut off by the end of the text is refused here, before the loop reads its
  // continuation bytes.
  if (i + extra >= s.size()) return 0;
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    code = (code << 6) | (cc & 0x3F);
  }
  // Smallest code that needs each count of extra bytes: C0 80 decodes to 0, below 0x80 for one
  // extra byte, so it is refused as overlong.
  static constexpr std::uint32_t min_code[] = {0, 0x80, 0x800, 0x10000};
  if (code < min_code[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return extra + 1;
}

bool is_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = utf8_length(s, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

namespace {
bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Indexes the table with month - 1, so month must already be 1 to 12; valid_datetime tests it
// first and short-circuits. February 2000 gives 29, February 1900 gives 28.
int days_in_month(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap(year) ? 29 : days[month - 1];
}
}  // namespace

bool valid_datetime(const DateTime& t) {
  return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
         t.day <= days_in_month(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
         t.minute <= 59 && t.second >= 0 && t.second <= 59 && t.microsecond >= 0 &&
         t.microsecond <= 999999;
}

std::string format_datetime(const DateTime& t) {
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:06}", t.year, t.month, t.day, t.hour,
                     t.minute, t.second, t.microsecond);
}

std::optional<DateTime> parse_datetime(std::string_view text) {
  static constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd.dddddd";
  if (text.size() != shape.size()) return std::nullopt;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    // A 'd' in the shape stands for a digit; other characters must match exactly.
    if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return std::nullopt;
  }
  // Relies on the loop above having proved these positions to be digits; six at most, so int
  // cannot overflow.
  auto number = [&](std::size_t at, std::size_t length) {
    int n = 0;
    for (std::size_t i = at; i < at + length; ++i) n = n * 10 + (text[i] - '0');
    return n;
  };
  DateTime t{number(0, 4), number(5, 2), number(8, 2), number(11, 2),
             number(14, 2), number(17, 2), number(20, 6)};
  if (!valid_datetime(t)) return std::nullopt;
  return t;
}

std::string format_path(const std::vector<PathStep>& path) {
  std::string out;
  for (const PathStep& step : path) switch (step.kind) {
      case PathStep::Kind::Position: out += fmt::format("[{}]", step.position); break;
      case PathStep::Kind::KeyPosition: out += fmt::format(".keys()[{}]", step.position); break;
      // The key is dereferenced here, so a Key step must hold a non-null pointer.
      case PathStep::Kind::Key: out += "[" + step.key->repr() + "]"; break;
      case PathStep::Kind::Payload: out += ".data"; break;
    }
  return out;
}

}  // namespace qv::save_text
