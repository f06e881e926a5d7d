#pragma once
// Small text enumerations of layout and combat, and the character groups
// of the naming keyboard.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/text_enum.h"

namespace qv {

// The nine anchor points of text boxes, choice menus and laid-out UI.
enum class Alignments { TOP_LEFT, TOP, TOP_RIGHT, LEFT, CENTER, RIGHT, BOT_LEFT, BOT, BOT_RIGHT };

template <>
struct TextEnumTraits<Alignments> {
  static constexpr std::string_view type_name = "Alignments";
  static constexpr TextEnumEntry<Alignments> entries[] = {
      QV_ENUM_ENTRY(Alignments, TOP_LEFT, "top_left"),
      QV_ENUM_ENTRY(Alignments, TOP, "top"),
      QV_ENUM_ENTRY(Alignments, TOP_RIGHT, "top_right"),
      QV_ENUM_ENTRY(Alignments, LEFT, "left"),
      QV_ENUM_ENTRY(Alignments, CENTER, "center"),
      QV_ENUM_ENTRY(Alignments, RIGHT, "right"),
      QV_ENUM_ENTRY(Alignments, BOT_LEFT, "bottom_left"),
      QV_ENUM_ENTRY(Alignments, BOT, "bottom"),
      QV_ENUM_ENTRY(Alignments, BOT_RIGHT, "bottom_right"),
  };
};

enum class HAlignment { LEFT, CENTER, RIGHT, NONE };

template <>
struct TextEnumTraits<HAlignment> {
  static constexpr std::string_view type_name = "HAlignment";
  static constexpr TextEnumEntry<HAlignment> entries[] = {
      QV_ENUM_ENTRY(HAlignment, LEFT, "left"),
      QV_ENUM_ENTRY(HAlignment, CENTER, "center"),
      QV_ENUM_ENTRY(HAlignment, RIGHT, "right"),
      QV_ENUM_ENTRY(HAlignment, NONE, "none"),
  };
};

enum class VAlignment { TOP, CENTER, BOTTOM, NONE };

template <>
struct TextEnumTraits<VAlignment> {
  static constexpr std::string_view type_name = "VAlignment";
  static constexpr TextEnumEntry<VAlignment> entries[] = {
      QV_ENUM_ENTRY(VAlignment, TOP, "top"),
      QV_ENUM_ENTRY(VAlignment, CENTER, "center"),
      QV_ENUM_ENTRY(VAlignment, BOTTOM, "bottom"),
      QV_ENUM_ENTRY(VAlignment, NONE, "none"),
  };
};

// The direction in which a menu runs.
enum class Orientation { HORIZONTAL, VERTICAL };

template <>
struct TextEnumTraits<Orientation> {
  static constexpr std::string_view type_name = "Orientation";
  static constexpr TextEnumEntry<Orientation> entries[] = {
      QV_ENUM_ENTRY(Orientation, HORIZONTAL, "horizontal"),
      QV_ENUM_ENTRY(Orientation, VERTICAL, "vertical"),
  };
};

// The outcome of one strike in combat.
enum class Strike { HIT, MISS, CRIT };

template <>
struct TextEnumTraits<Strike> {
  static constexpr std::string_view type_name = "Strike";
  static constexpr TextEnumEntry<Strike> entries[] = {
      QV_ENUM_ENTRY(Strike, HIT, "hit"),
      QV_ENUM_ENTRY(Strike, MISS, "miss"),
      QV_ENUM_ENTRY(Strike, CRIT, "crit"),
  };
};

// The character groups of the naming keyboard, in keyboard order. A group's
// value is its list of characters rather than a text, so its table text is
// the member name; events name groups by member name in any letter case
// (from_member_name with NameCase::AnyCase).
enum class CharacterSet { UPPERCASE, LOWERCASE, UPPERCASE_UTF8, LOWERCASE_UTF8, NUMBERS_AND_PUNCTUATION };

template <>
struct TextEnumTraits<CharacterSet> {
  static constexpr std::string_view type_name = "CharacterSet";
  static constexpr TextEnumEntry<CharacterSet> entries[] = {
      QV_ENUM_ENTRY(CharacterSet, UPPERCASE, "UPPERCASE"),
      QV_ENUM_ENTRY(CharacterSet, LOWERCASE, "LOWERCASE"),
      QV_ENUM_ENTRY(CharacterSet, UPPERCASE_UTF8, "UPPERCASE_UTF8"),
      QV_ENUM_ENTRY(CharacterSet, LOWERCASE_UTF8, "LOWERCASE_UTF8"),
      QV_ENUM_ENTRY(CharacterSet, NUMBERS_AND_PUNCTUATION, "NUMBERS_AND_PUNCTUATION"),
  };
};

// The group's characters in keyboard order, each a UTF-8 string; blanks
// (" ") fill out the grid of NUMBERS_AND_PUNCTUATION.
const std::vector<std::string>& chars(CharacterSet set);
// The distinct characters of the group.
std::set<std::string> charset(CharacterSet set);

}  // namespace qv
