#pragma once
// SourceType: where a unit's skill entry came from. Two flags per kind
// decide what may push the entry out or take it away:
//   displaceable: when a stack is full, an entry of this kind may be pushed
//     out by a newer copy, and a new copy of this kind is refused when
//     nothing can be pushed out;
//   removable: any removal request for the skill may take an entry of this
//     kind; otherwise only a request naming the same source and kind.
// Saves write a kind as an enumeration member ("SourceType", "AURA").

#include <string_view>

#include "utilities/text_enum.h"

namespace qv {

enum class SourceType { AURA, TERRAIN, ITEM, REGION, TRAVELER, KLASS, PERSONAL, FATIGUE, GLOBAL, MULTISKILL, DEFAULT };

template <>
struct TextEnumTraits<SourceType> {
  static constexpr std::string_view type_name = "SourceType";
  static constexpr TextEnumEntry<SourceType> entries[] = {
      QV_ENUM_ENTRY(SourceType, AURA, "aura"),         QV_ENUM_ENTRY(SourceType, TERRAIN, "terrain"),
      QV_ENUM_ENTRY(SourceType, ITEM, "item"),         QV_ENUM_ENTRY(SourceType, REGION, "region"),
      QV_ENUM_ENTRY(SourceType, TRAVELER, "traveler"), QV_ENUM_ENTRY(SourceType, KLASS, "klass"),
      QV_ENUM_ENTRY(SourceType, PERSONAL, "personal"), QV_ENUM_ENTRY(SourceType, FATIGUE, "fatigue"),
      QV_ENUM_ENTRY(SourceType, GLOBAL, "global"),     QV_ENUM_ENTRY(SourceType, MULTISKILL, "multi_skill"),
      QV_ENUM_ENTRY(SourceType, DEFAULT, "default"),
  };
};

constexpr bool displaceable(SourceType type) { return type == SourceType::DEFAULT; }

constexpr bool removable(SourceType type) {
  switch (type) {
    case SourceType::KLASS:
    case SourceType::PERSONAL:
    case SourceType::FATIGUE:
    case SourceType::DEFAULT:
      return true;
    default:
      return false;
  }
}

class SaveTypes;

// The enumerations of the run-time objects that travel in saves
// (SourceType).
void register_object_save_types(SaveTypes& types);

}  // namespace qv
