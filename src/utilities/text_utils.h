#pragma once
// Text helpers shared by the settings reader, the project catalogs, the
// battle-animation command parser, event scripting and the brace text
// evaluator: number tests, names for new records, case conversions,
// bracket matching and splitting at top-level commas.
//
// Texts are UTF-8. Case tests and conversions look at ASCII letters only;
// other characters pass through unchanged.
//
// Errors: a text that the rules below refuse raises ValueError.

#include <cstdint>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "utilities/value.h"

namespace qv {

// Separates the lines of an event script as the editor stores it (U+2029,
// the paragraph separator); becomes a line break when the script is read.
inline constexpr std::string_view RAW_NEWLINE = "\xE2\x80\xA9";
// A line break typed inside one command (U+2028, the line separator).
inline constexpr std::string_view SHIFT_NEWLINE = "\xE2\x80\xA8";

// --- Numbers and lists in text ---------------------------------------------

// Whether s converts to a whole number: an optional sign and decimal digits
// (groupable by single underscores) with blanks around them: "12", " -3 ",
// "+4" and "1_000" pass; "1.5", "1e3", "0x10" and "" fail. A number value
// passes (a fraction when finite), nothing and other values fail.
bool is_int(std::string_view s);
bool is_int(const Value& v);
inline bool is_int(const char* s) { return is_int(std::string_view(s)); }
inline bool is_int(const std::string& s) { return is_int(std::string_view(s)); }

// Whether s converts to a fraction: an optional sign, digits with an
// optional decimal point, fraction and exponent, or "inf", "infinity" or
// "nan" in any case, with blanks around. Number values pass.
bool is_float(std::string_view s);
bool is_float(const Value& v);
inline bool is_float(const char* s) { return is_float(std::string_view(s)); }
inline bool is_float(const std::string& s) { return is_float(std::string_view(s)); }

// The whole numbers of a comma-separated text, in order ("1, 2,3").
// Throws ValueError when a part is not a whole number (or does not fit in
// 64 bits).
std::vector<std::int64_t> intify(std::string_view s);

// Entries separated by ";", each "number,text": the list of (number, text).
// Nothing gives an empty list. Throws ValueError for an entry whose first
// part is not a whole number or that has no comma.
std::vector<std::pair<std::int64_t, std::string>> skill_parser(std::optional<std::string_view> s);

// The run of digits at the end of s as a whole number ("level12" -> 12), or
// nothing ("12a"; also a run too long for 64 bits).
std::optional<std::int64_t> find_last_number(std::string_view s);

// The text before the first digit; when there is no digit, the text before
// the first "."; throws ValueError for a text with neither.
std::string get_prefix(std::string_view s);

// --- Names for new records --------------------------------------------------

// `name` when it is not in `names`; otherwise `name` without a trailing
// infix-and-digits part, then the infix and the smallest n >= 1 that gives
// a free name: ("New Item", [New Item, New Item_1]) -> "New Item_2",
// ("Sword_3", [Sword_3]) -> "Sword_1".
template <std::ranges::input_range Names>
std::string get_next_name(const std::string& name, const Names& names, std::string_view infix = "_");

// `name` when it is not in `names`; otherwise the text of the smallest whole
// number n >= 1 not in `names` (counting from 1, not from `name`).
template <std::ranges::input_range Names>
std::string get_next_int(const std::string& name, const Names& names);

// `name` when free; when `name` is a whole number, the first free number
// counting up from name + 1; otherwise get_next_name(name, names).
template <std::ranges::input_range Names>
std::string get_next_generic_nid(const std::string& name, const Names& names);

// --- Case and shape of words ------------------------------------------------

// A blank before every character that equals its own upper-case form (a
// capital, a digit, a blank or a sign) when the character before it is a
// lower-case letter: "CamelCaseName" -> "Camel Case Name", "Stat2" ->
// "Stat 2", "HPBonus" stays.
std::string camel_case(std::string_view s);

// s without its digits, blanks at both ends trimmed.
std::string ignore_numbers(std::string_view s);

// "ScreenPosition" -> "screen_position", "HTTPResponse" -> "http_response":
// an underscore before every capital that starts a capital-then-lower-case
// word (unless it opens the text), then between a lower-case letter or
// digit and a following capital, then all in lower case.
std::string camel_to_snake(std::string_view name);

// Underscores to blanks, then every run of letters capitalised: "max_hp" -> "Max Hp".
std::string snake_to_readable(std::string_view s);

// text without prefix when it starts with it, else text.
std::string remove_prefix(std::string_view text, std::string_view prefix);

// s with every RAW_NEWLINE turned into a line break.
std::string convert_raw_text_newlines(std::string_view s);

// The other bracket of "()", "[]" or "{}"; any other character unchanged.
char mirror_bracket(char c);

// --- Brackets and expressions ------------------------------------------------
// opener and closer must differ; equal ones raise ValueError.

// Every top-level group of s (from an opener to the closer that matches it,
// brackets included), in order; text outside groups, a closer with no open
// group and a group still open at the end are left out.
std::vector<std::string> matched_expr(std::string_view s, char opener, char closer);

// s cut into the run of text before each top-level group and the group
// itself, in order (a run may be empty); text after the last complete group,
// and a group still open at the end, are left out.
std::vector<std::string> matched_block_expr(std::string_view s, char opener, char closer);

// s parsed into nested lists: each opener starts a new list inside the
// current one, each closer returns to the enclosing list, every other
// character (a whole UTF-8 character) joins the current list as a
// one-character text. Groups still open at the end stay in place. The
// result is the first element of the outermost list (for a text that starts
// with a group, that group's list); an empty text gives nothing. A closer
// with no open group raises ValueError.
Value nested_expr(std::string_view s, char opener, char closer);

// s with innermost groups (an opener, characters that are neither opener
// nor closer, a closer) removed over and over until none is left:
// "{d:{eval:f}.{eval:y}." -> "{d:..".
std::string remove_all_matched(std::string_view s, char opener, char closer);

// (text before, text after) the first comma outside quotes and brackets, or
// (s, nothing) when there is none. Inside a quote a backslash escapes the
// next character; any closer pops any open bracket.
std::pair<std::string, std::optional<std::string>> split_expr_on_comma(std::string_view s);

// ---------------------------------------------------------------------------

namespace text_detail {

template <class Names>
bool contains_name(const Names& names, std::string_view candidate) {
  for (const auto& n : names) {
    if (std::string_view(n) == candidate) return true;
  }
  return false;
}

// The name without a trailing infix-and-digits part.
std::string strip_counter(const std::string& name, std::string_view infix);
// The whole number that a text is, when is_int accepts it and it fits.
std::optional<std::int64_t> parse_int(std::string_view s);

}  // namespace text_detail

template <std::ranges::input_range Names>
std::string get_next_name(const std::string& name, const Names& names, std::string_view infix) {
  if (!text_detail::contains_name(names, name)) return name;
  const std::string base = text_detail::strip_counter(name, infix);
  for (std::int64_t n = 1;; ++n) {
    std::string candidate = base + std::string(infix) + std::to_string(n);
    if (!text_detail::contains_name(names, candidate)) return candidate;
  }
}

template <std::ranges::input_range Names>
std::string get_next_int(const std::string& name, const Names& names) {
  if (!text_detail::contains_name(names, name)) return name;
  for (std::int64_t n = 1;; ++n) {
    std::string candidate = std::to_string(n);
    if (!text_detail::contains_name(names, candidate)) return candidate;
  }
}

template <std::ranges::input_range Names>
std::string get_next_generic_nid(const std::string& name, const Names& names) {
  if (!text_detail::contains_name(names, name)) return name;
  if (const auto number = text_detail::parse_int(name)) {
    for (std::int64_t n = *number + 1;; ++n) {
      std::string candidate = std::to_string(n);
      if (!text_detail::contains_name(names, candidate)) return candidate;
    }
  }
  return get_next_name(name, names);
}

}  // namespace qv
