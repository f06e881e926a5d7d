#pragma once
// Text enumerations: an enum class whose members each have a member name
// (as written in code, "TOP_LEFT") and a text (as stored in project files,
// saves and event arguments, "top_left"), described once by a constexpr
// table. Every conversion below works from that table.
//
// Declaring one:
//
//   enum class Strike { HIT, MISS, CRIT };
//   template <>
//   struct TextEnumTraits<Strike> {
//     static constexpr std::string_view type_name = "Strike";
//     static constexpr TextEnumEntry<Strike> entries[] = {
//         QV_ENUM_ENTRY(Strike, HIT, "hit"),
//         QV_ENUM_ENTRY(Strike, MISS, "miss"),
//         QV_ENUM_ENTRY(Strike, CRIT, "crit"),
//     };
//   };
//
// A member with a second name (an enumerator alias of the same value) may
// list it in an optional `aliases` table of the same shape; aliases are
// found by member-name lookup and never listed as members of their own.
//
// Members of a text enumeration compare equal to their texts:
// `Strike::HIT == "hit"`.

#include <cstddef>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#include "utilities/value.h"

namespace qv {

template <typename E>
struct TextEnumEntry {
  E member;
  std::string_view name;
  std::string_view text;
};

template <typename E>
struct TextEnumTraits;

template <typename E>
concept TextEnum = std::is_enum_v<E> && requires {
  { TextEnumTraits<E>::type_name } -> std::convertible_to<std::string_view>;
  std::size(TextEnumTraits<E>::entries);
};

#define QV_ENUM_ENTRY(Enum, member, text) ::qv::TextEnumEntry<Enum>{Enum::member, #member, text}

enum class NameCase { Exact, AnyCase };

// The table's members in table order.
template <TextEnum E>
constexpr std::span<const TextEnumEntry<E>> enum_entries() {
  return std::span<const TextEnumEntry<E>>(TextEnumTraits<E>::entries);
}

template <TextEnum E>
constexpr std::string_view enum_type_name() {
  return TextEnumTraits<E>::type_name;
}

// Whether the value is one of the table's members (a value cast from an
// arbitrary number may not be).
template <TextEnum E>
constexpr bool is_member(E e) {
  for (const auto& entry : enum_entries<E>())
    if (entry.member == e) return true;
  return false;
}

// The member's text; empty for a value that is not a member.
template <TextEnum E>
constexpr std::string_view to_text(E e) {
  for (const auto& entry : enum_entries<E>())
    if (entry.member == e) return entry.text;
  return {};
}

// The member's primary name; empty for a value that is not a member.
template <TextEnum E>
constexpr std::string_view member_name(E e) {
  for (const auto& entry : enum_entries<E>())
    if (entry.member == e) return entry.name;
  return {};
}

// The member whose text is exactly `text`.
template <TextEnum E>
constexpr std::optional<E> from_text(std::string_view text) {
  for (const auto& entry : enum_entries<E>())
    if (entry.text == text) return entry.member;
  return std::nullopt;
}

namespace detail {
constexpr char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool names_match(std::string_view a, std::string_view b, NameCase name_case) {
  if (name_case == NameCase::Exact) return a == b;
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

template <typename E>
concept HasEnumAliases = requires { std::size(TextEnumTraits<E>::aliases); };
}  // namespace detail

// The member of that name (primary names first, then second names).
template <TextEnum E>
constexpr std::optional<E> from_member_name(std::string_view name, NameCase name_case = NameCase::Exact) {
  for (const auto& entry : enum_entries<E>())
    if (detail::names_match(entry.name, name, name_case)) return entry.member;
  if constexpr (detail::HasEnumAliases<E>) {
    for (const auto& entry : TextEnumTraits<E>::aliases)
      if (detail::names_match(entry.name, name, name_case)) return entry.member;
  }
  return std::nullopt;
}

// The member as a dynamic value: an enumeration member of the table's type
// name with the member's primary name.
template <TextEnum E>
Value enum_to_value(E e) {
  return Value::enum_member(std::string(enum_type_name<E>()), std::string(member_name(e)));
}

// A member from a dynamic value: an enumeration member of this type (by
// member name) or a text (by the member's text).
template <TextEnum E>
std::optional<E> enum_from_value(const Value& value) {
  if (value.is_enum()) {
    if (value.as_enum().type != enum_type_name<E>()) return std::nullopt;
    return from_member_name<E>(value.as_enum().name);
  }
  if (value.is_string()) return from_text<E>(value.as_string());
  return std::nullopt;
}

template <TextEnum E>
constexpr bool operator==(E e, std::string_view text) {
  return is_member(e) && to_text(e) == text;
}

}  // namespace qv
