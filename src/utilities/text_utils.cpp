/*
 * Reads numbers and lists out of text, reshapes names, and cuts text at brackets and commas,
 * working on bytes with tests for ASCII only. The number tests and parse_int share
 * read_digit_part, so they accept the same digit groups, but the tests judge the form alone while
 * parse_int also needs the value to fit in 64 bits. The list readers build on parse_int and throw
 * at the first bad part, giving no partial list. The bracket functions refuse equal brackets
 * first, then make one pass with a depth count or a stack. Nothing is kept between calls.
 */
#include "utilities/text_utils.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

#include "utilities/errors.h"

namespace qv {

namespace {

bool is_blank(char c) {
  // The ASCII characters that count as white space around a number,
  // including the file, group, record and unit separators.
  return c == ' ' || (c >= '\t' && c <= '\r') || (c >= '\x1c' && c <= '\x1f');
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_upper(char c) {
  return c >= 'A' && c <= 'Z';
}
bool is_lower(char c) {
  return c >= 'a' && c <= 'z';
}
bool is_letter(char c) {
  return is_upper(c) || is_lower(c);
}
char to_upper(char c) {
  return is_lower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}
char to_lower(char c) {
  return is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

// Reads a run of digits grouped by single underscores ("1_000") at `at`;
// gives the position after it, or `at` when there is none. The digits
// themselves are appended to `digits` when given.
std::size_t read_digit_part(std::string_view s, std::size_t at, std::string* digits = nullptr) {
  // A digit must come first, so "_1" gives back `at`, which callers read as no digits at all.
  if (at >= s.size() || !is_digit(s[at])) return at;
  std::size_t i = at;
  while (i < s.size()) {
    if (is_digit(s[i])) {
      if (digits) digits->push_back(s[i]);
      ++i;
    } else if (s[i] == '_' && i + 1 < s.size() && is_digit(s[i + 1])) {
      // An underscore is passed over only when a digit follows, and it is not added to `digits`:
      // "1_000" yields 1000, whereas "1__0" and "1_" both stop after the 1.
      ++i;
    } else {
      break;
    }
  }
  return i;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (to_lower(a[i]) != to_lower(b[i])) return false;
  }
  return true;
}

// With equal characters the opener test in the loops would catch every closer too, and no group
// would ever close.
void check_brackets(char opener, char closer) {
  if (opener == closer) {
    throw ValueError(fmt::format("Opener and closer must be different characters, not '{}' and '{}'", opener, closer));
  }
}

// Bytes of the UTF-8 character that starts with `lead`.
std::size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;  // a stray continuation byte stands alone
}

}  // namespace

namespace text_detail {

std::optional<std::int64_t> parse_int(std::string_view s) {
  s = trim(s);
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  // from_chars takes a minus but no plus, so only the minus is put back. Converting with the sign
  // in place lets the lowest 64-bit number through, whose digits alone would overflow.
  std::string digits = negative ? "-" : "";
  const std::size_t end = read_digit_part(s, i, &digits);
  if (end == i || end != s.size()) return std::nullopt;
  std::int64_t value = 0;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// Walks back over the trailing digits, then checks that the infix stands right before them. With
// "_", "Sword_3" has its digits from 6 on and the infix at 5, so "Sword" is left; "Sword3" and
// "Sword_" come back whole.
std::string strip_counter(const std::string& name, std::string_view infix) {
  std::size_t end = name.size();
  while (end > 0 && is_digit(name[end - 1])) --end;
  if (end == name.size()) return name;
  // The length test comes first because end - infix.size() would wrap round when the infix is
  // longer than what precedes the digits.
  if (end < infix.size() || std::string_view(name).substr(end - infix.size(), infix.size()) != infix) return name;
  return name.substr(0, end - infix.size());
}

}  // namespace text_detail

bool is_int(std::string_view s) {
  s = trim(s);
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const std::size_t end = read_digit_part(s, i);
  return end > i && end == s.size();
}

bool is_int(const Value& v) {
  if (v.is_bool() || v.is_int()) return true;
  if (v.is_float()) return std::isfinite(v.as_float());
  if (v.is_string()) return is_int(std::string_view(v.as_string()));
  return false;
}

bool is_float(std::string_view s) {
  s = trim(s);
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const std::string_view body = s.substr(i);
  if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity") ||
      equals_ignoring_case(body, "nan")) {
    return true;
  }
  const std::size_t int_end = read_digit_part(s, i);
  // Digits on one side of the point are enough: "1." and ".5" pass, "." alone does not.
  bool has_digits = int_end > i;
  i = int_end;
  if (i < s.size() && s[i] == '.') {
    ++i;
    const std::size_t frac_end = read_digit_part(s, i);
    has_digits = has_digits || frac_end > i;
    i = frac_end;
  }
  if (!has_digits) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t exp_end = read_digit_part(s, i);
    if (exp_end == i) return false;
    i = exp_end;
  }
  return i == s.size();
}

bool is_float(const Value& v) {
  if (v.is_bool() || v.is_number()) return true;
  if (v.is_string()) return is_float(std::string_view(v.as_string()));
  return false;
}

// The loop handles the part after the last comma before it stops, so an empty text counts as one
// empty part and throws, as does the end of "1,2,".
std::vector<std::int64_t> intify(std::string_view s) {
  std::vector<std::int64_t> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = s.find(',', start);
    const std::string_view part = s.substr(start, comma == std::string_view::npos ? s.npos : comma - start);
    const auto value = text_detail::parse_int(part);
    if (!value) throw ValueError(fmt::format("Not a whole number: '{}' in '{}'", part, s));
    out.push_back(*value);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

// Nothing gives an empty list, whereas "" is one entry without a comma and throws. A closing ";"
// throws for the same reason.
std::vector<std::pair<std::int64_t, std::string>> skill_parser(std::optional<std::string_view> s) {
  std::vector<std::pair<std::int64_t, std::string>> out;
  if (!s) return out;
  std::size_t start = 0;
  while (true) {
    const std::size_t semicolon = s->find(';', start);
    const std::string_view entry =
        s->substr(start, semicolon == std::string_view::npos ? s->npos : semicolon - start);
    const std::size_t comma = entry.find(',');
    if (comma == std::string_view::npos) {
      throw ValueError(fmt::format("Entry without a comma: '{}' in '{}'", entry, *s));
    }
    const auto number = text_detail::parse_int(entry.substr(0, comma));
    if (!number) throw ValueError(fmt::format("Not a whole number: '{}' in '{}'", entry.substr(0, comma), *s));
    const std::string_view rest = entry.substr(comma + 1);
    // The text ends at a second comma and keeps its blanks: "3, Fire,x" gives (3, " Fire").
    out.emplace_back(*number, std::string(rest.substr(0, rest.find(','))));
    if (semicolon == std::string_view::npos) break;
    start = semicolon + 1;
  }
  return out;
}

std::optional<std::int64_t> find_last_number(std::string_view s) {
  std::size_t start = s.size();
  while (start > 0 && is_digit(s[start - 1])) --start;
  if (start == s.size()) return std::nullopt;
  std::int64_t value = 0;
  const auto [ptr, ec] = std::from_chars(s.data() + start, s.data() + s.size(), value);
  if (ec != std::errc()) return std::nullopt;
  return value;
}

// A digit anywhere takes precedence over a point before it: "a.b3" gives "a.b", while "a.b" gives
// "a". A text that opens with a digit gives an empty prefix.
std::string get_prefix(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (is_digit(s[i])) return std::string(s.substr(0, i));
  }
  const std::size_t dot = s.find('.');
  if (dot == std::string_view::npos) {
    throw ValueError(fmt::format("No digit and no '.' to take a prefix before: '{}'", s));
  }
  return std::string(s.substr(0, dot));
}

std::string camel_case(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 4);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    // Bytes from 0x80 up belong to longer UTF-8 characters and are excluded, so no blank is put
    // inside or before one.
    const bool own_upper_form = static_cast<unsigned char>(c) < 0x80 && !is_lower(c);
    if (i > 0 && is_lower(s[i - 1]) && own_upper_form) out.push_back(' ');
    out.push_back(c);
  }
  return out;
}

std::string ignore_numbers(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (!is_digit(c)) out.push_back(c);
  }
  // Trimmed after the digits are gone, because their removal can bare a blank: "Sword 12" becomes
  // "Sword " and then "Sword".
  return std::string(trim(out));
}

std::string camel_to_snake(std::string_view name) {
  // First: an underscore before each capital that starts a capital-then-
  // lower-case word and has some character (not a line break) before it.
  // Matches are taken left to right without overlapping, so the character
  // before a word is never the end of the previous word.
  std::string first;
  first.reserve(name.size() + 8);
  std::size_t i = 0;
  while (i < name.size()) {
    // Looks at three characters: any one, a capital and a lower-case letter. In "HTTPResponse" the
    // match is "PRe", which gives "HTTP_Response".
    if (i + 2 < name.size() && name[i] != '\n' && is_upper(name[i + 1]) && is_lower(name[i + 2])) {
      std::size_t end = i + 2;
      while (end < name.size() && is_lower(name[end])) ++end;
      first.push_back(name[i]);
      first.push_back('_');
      first.append(name.substr(i + 1, end - i - 1));
      // Continues after the word, so its last letter cannot serve as the character before the next
      // one. "CamelCaseName" leaves this pass as "Camel_CaseName".
      i = end;
    } else {
      first.push_back(name[i]);
      ++i;
    }
  }
  // Second: an underscore between a lower-case letter or digit and a capital.
  std::string out;
  out.reserve(first.size() + 8);
  for (std::size_t j = 0; j < first.size(); ++j) {
    // Supplies the underscores that the first pass left out: "Camel_CaseName" gains one between e
    // and N. The test reads `first`, where the capitals are still in place.
    if (j > 0 && is_upper(first[j]) && (is_lower(first[j - 1]) || is_digit(first[j - 1]))) out.push_back('_');
    out.push_back(to_lower(first[j]));
  }
  return out;
}

std::string snake_to_readable(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  bool after_letter = false;
  for (char c : s) {
    if (c == '_') c = ' ';
    if (is_letter(c)) {
      out.push_back(after_letter ? to_lower(c) : to_upper(c));
      after_letter = true;
    } else {
      out.push_back(c);
      after_letter = false;
    }
  }
  return out;
}

std::string remove_prefix(std::string_view text, std::string_view prefix) {
  if (text.starts_with(prefix)) text.remove_prefix(prefix.size());
  return std::string(text);
}

std::string convert_raw_text_newlines(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t start = 0;
  while (true) {
    const std::size_t found = s.find(RAW_NEWLINE, start);
    if (found == std::string_view::npos) {
      out.append(s.substr(start));
      return out;
    }
    out.append(s.substr(start, found - start));
    out.push_back('\n');
    start = found + RAW_NEWLINE.size();
  }
}

char mirror_bracket(char c) {
  switch (c) {
    case '(': return ')';
    case ')': return '(';
    case '[': return ']';
    case ']': return '[';
    case '{': return '}';
    case '}': return '{';
    default: return c;
  }
}

// In "a)(b(c))(d" the first closer is ignored at depth 0, "(b(c))" is taken when the depth returns
// to 0, and "(d" never gets there.
std::vector<std::string> matched_expr(std::string_view s, char opener, char closer) {
  check_brackets(opener, closer);
  std::vector<std::string> groups;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == opener) {
      if (depth == 0) start = i;
      ++depth;
    } else if (s[i] == closer && depth > 0) {
      if (--depth == 0) groups.emplace_back(s.substr(start, i - start + 1));
    }
  }
  return groups;
}

// The result holds pairs, text then group: "ab(c)d(e)f" gives "ab", "(c)", "d", "(e)".
std::vector<std::string> matched_block_expr(std::string_view s, char opener, char closer) {
  check_brackets(opener, closer);
  std::vector<std::string> blocks;
  int depth = 0;
  std::size_t start = 0;
  std::size_t run_start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == opener) {
      if (depth == 0) start = i;
      ++depth;
    } else if (s[i] == closer && depth > 0) {
      if (--depth == 0) {
        blocks.emplace_back(s.substr(run_start, start - run_start));
        blocks.emplace_back(s.substr(start, i - start + 1));
        run_start = i + 1;
      }
    }
  }
  return blocks;
}

Value nested_expr(std::string_view s, char opener, char closer) {
  check_brackets(opener, closer);
  // The open lists, outermost first; each is added to its parent when it closes.
  std::vector<Value> open;
  open.push_back(Value::list());
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == opener) {
      open.push_back(Value::list());
      ++i;
    } else if (c == closer) {
      if (open.size() == 1) {
        throw ValueError(fmt::format("'{}' at {} closes no open '{}' in '{}'", closer, i, opener, s));
      }
      Value done = std::move(open.back());
      open.pop_back();
      open.back().push_back(std::move(done));
      ++i;
    } else {
      // The minimum keeps a character cut off at the end of the text from reaching past it.
      const std::size_t length = std::min(utf8_length(static_cast<unsigned char>(c)), s.size() - i);
      open.back().push_back(Value(s.substr(i, length)));
      i += length;
    }
  }
  // Closes what is still open from the inside out: "(a(b" gives the same lists as "(a(b))".
  while (open.size() > 1) {
    Value done = std::move(open.back());
    open.pop_back();
    open.back().push_back(std::move(done));
  }
  const std::vector<Value>& top = open.front().items();
  if (top.empty()) return Value();
  // Only the first element is handed out: "(a)b" gives the list of a, and "ab" gives just "a".
  return top.front();
}

std::string remove_all_matched(std::string_view s, char opener, char closer) {
  check_brackets(opener, closer);
  // One pass with a stack: a closer that meets an open group removes the
  // whole group, which is what removing innermost groups until none is left
  // comes to.
  std::string out;
  out.reserve(s.size());
  std::vector<std::size_t> open_at;
  for (const char c : s) {
    if (c == opener) {
      open_at.push_back(out.size());
      out.push_back(c);
    } else if (c == closer && !open_at.empty()) {
      // Positions on the stack count in `out`, not in `s`, so this cuts away the opener and all
      // that followed it. In "{d:{eval:f}.{eval:y}." the inner groups open at 3 and 4 of `out`,
      // and the outer brace, never closed, stays.
      out.resize(open_at.back());
      open_at.pop_back();
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Quotes are handled before brackets, so brackets and commas within them count for nothing. "f(a,
// b), 'x,y'" splits into "f(a, b)" and " 'x,y'", blanks kept.
std::pair<std::string, std::optional<std::string>> split_expr_on_comma(std::string_view s) {
  char quote = 0;
  bool escaped = false;
  int depth = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (quote != 0) {
      // Tested first, so that an escaped quote does not end the quote and an escaped backslash
      // does not escape what follows.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == quote) {
        quote = 0;
      }
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if (c == ')' || c == ']' || c == '}') {
      // A stray closer leaves the depth at 0; below 0, a later comma would no longer count as
      // top-level.
      if (depth > 0) --depth;
    } else if (c == ',' && depth == 0) {
      return {std::string(s.substr(0, i)), std::string(s.substr(i + 1))};
    }
  }
  return {std::string(s), std::nullopt};
}

}  // namespace qv
