/*
 * Turns loosely typed script values into layout types by trying the exact enumeration member
 * first, then lowercased text, then a default, so no reader here reports an error. Pairs go
 * through one shared check that also decides whether an alignment argument is really a position.
 */
#include "events/commands/input_arguments.h"

#include <string>

#include "utilities/text_enum.h"

namespace qv {
namespace {

// Changes ASCII letters only, so other bytes of a UTF-8 text pass through intact.
std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// "Center" is looked up as "center"; a value neither enumeration nor text gives nothing.
template <TextEnum E>
std::optional<E> member_of(const Value& value) {
  if (auto member = enum_from_value<E>(value)) return member;
  if (value.is_string()) return from_text<E>(lower(value.as_string()));
  return std::nullopt;
}

}  // namespace

Orientation orientation_of(const Value& value) {
  // A member of another enumeration also ends as vertical.
  if (value.is_enum()) return enum_from_value<Orientation>(value).value_or(Orientation::VERTICAL);
  if (!value.is_string()) return Orientation::VERTICAL;
  const std::string text = lower(value.as_string());
  return text == "h" || text == "horiz" || text == "horizontal" ? Orientation::HORIZONTAL : Orientation::VERTICAL;
}

std::variant<Alignments, Point> alignment_or_position_of(const Value& value, Alignments fallback) {
  if (const auto size = size_of(value)) return Point{size->first, size->second};
  return alignment_of(value, fallback);
}

Alignments alignment_of(const Value& value, Alignments fallback) {
  return member_of<Alignments>(value).value_or(fallback);
}

HAlignment text_align_of(const Value& value) { return member_of<HAlignment>(value).value_or(HAlignment::LEFT); }

std::optional<std::pair<int, int>> size_of(const Value& value) {
  if (!value.is_sequence() || value.items().size() != 2) return std::nullopt;
  const Value& first = value.items()[0];
  const Value& second = value.items()[1];
  // Both must be integers: (2, 3.5) gives nothing.
  if (!first.is_int() || !second.is_int()) return std::nullopt;
  return std::pair{static_cast<int>(first.as_int()), static_cast<int>(second.as_int())};
}

}  // namespace qv
