/*
 * Gives each component group an enumerator and a text, in one table for items and one for skills.
 * Code generic over enums reaches a table through the TextEnumTraits specialization of its enum,
 * so each specialization stands right after its enum, ahead of any use. Enumerators and rows are
 * written in the same order and should be changed together.
 */
#pragma once
// The groups of item components (ItemTags) and of skill components
// (SkillTags). A component class names its group in `tag`; the component
// registries order their classes by the group's place in these tables.
// Each member's text is the group name shown.

#include <string_view>

#include "utilities/text_enum.h"

namespace qv {

enum class ItemTags {
  BASE, TARGET, WEAPON, USES, EXP, CLASS_CHANGE, EXTRA, UTILITY, SPECIAL,
  FORMULA, AOE, AESTHETIC, ADVANCED, MULTI_DESC, CUSTOM, HIDDEN, DEPRECATED,
};

template <>
struct TextEnumTraits<ItemTags> {
  static constexpr std::string_view type_name = "ItemTags";
  // The array takes its length from the rows, so an enumerator added without a row still compiles
  // and simply has no text here. A row put in the middle moves every later group back one place:
  // BASE is at 0, TARGET at 1, and a row between them would make TARGET 2.
  static constexpr TextEnumEntry<ItemTags> entries[] = {
      QV_ENUM_ENTRY(ItemTags, BASE, "base"),
      QV_ENUM_ENTRY(ItemTags, TARGET, "target"),
      QV_ENUM_ENTRY(ItemTags, WEAPON, "weapon"),
      QV_ENUM_ENTRY(ItemTags, USES, "uses"),
      QV_ENUM_ENTRY(ItemTags, EXP, "exp"),
      QV_ENUM_ENTRY(ItemTags, CLASS_CHANGE, "class_change"),
      QV_ENUM_ENTRY(ItemTags, EXTRA, "extra"),
      QV_ENUM_ENTRY(ItemTags, UTILITY, "utility"),
      QV_ENUM_ENTRY(ItemTags, SPECIAL, "special"),
      QV_ENUM_ENTRY(ItemTags, FORMULA, "formula"),
      QV_ENUM_ENTRY(ItemTags, AOE, "aoe"),
      QV_ENUM_ENTRY(ItemTags, AESTHETIC, "aesthetic"),
      QV_ENUM_ENTRY(ItemTags, ADVANCED, "advanced"),
      QV_ENUM_ENTRY(ItemTags, MULTI_DESC, "multi_desc"),
      QV_ENUM_ENTRY(ItemTags, CUSTOM, "custom"),
      QV_ENUM_ENTRY(ItemTags, HIDDEN, "hidden"),
      QV_ENUM_ENTRY(ItemTags, DEPRECATED, "deprecated"),
  };
};

// A separate type from ItemTags although many names recur, because the places differ: BASE is 0
// there and 1 here, and EXTRA is 6 there and 12 here.
enum class SkillTags {
  ATTRIBUTE, BASE, MOVEMENT, COMBAT, COMBAT2, DYNAMIC, FORMULA, STATUS, TIME,
  CHARGE, AESTHETIC, ADVANCED, EXTRA, MULTI_DESC, CUSTOM, HIDDEN, DEPRECATED,
};

template <>
struct TextEnumTraits<SkillTags> {
  static constexpr std::string_view type_name = "SkillTags";
  static constexpr TextEnumEntry<SkillTags> entries[] = {
      QV_ENUM_ENTRY(SkillTags, ATTRIBUTE, "attribute"),
      QV_ENUM_ENTRY(SkillTags, BASE, "base"),
      QV_ENUM_ENTRY(SkillTags, MOVEMENT, "movement"),
      QV_ENUM_ENTRY(SkillTags, COMBAT, "combat"),
      QV_ENUM_ENTRY(SkillTags, COMBAT2, "combat2"),
      QV_ENUM_ENTRY(SkillTags, DYNAMIC, "dynamic"),
      QV_ENUM_ENTRY(SkillTags, FORMULA, "formula"),
      QV_ENUM_ENTRY(SkillTags, STATUS, "status"),
      QV_ENUM_ENTRY(SkillTags, TIME, "time"),
      QV_ENUM_ENTRY(SkillTags, CHARGE, "charge"),
      QV_ENUM_ENTRY(SkillTags, AESTHETIC, "aesthetic"),
      QV_ENUM_ENTRY(SkillTags, ADVANCED, "advanced"),
      QV_ENUM_ENTRY(SkillTags, EXTRA, "extra"),
      QV_ENUM_ENTRY(SkillTags, MULTI_DESC, "multi_desc"),
      QV_ENUM_ENTRY(SkillTags, CUSTOM, "custom"),
      QV_ENUM_ENTRY(SkillTags, HIDDEN, "hidden"),
      QV_ENUM_ENTRY(SkillTags, DEPRECATED, "deprecated"),
  };
};

}  // namespace qv
