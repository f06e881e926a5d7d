#pragma once
// The tile colour of a region: drawn with the engine image "highlight_"
// and the value on every tile of a region that sets one.

#include <string_view>

#include "utilities/text_enum.h"

namespace qv {

enum class RegionHighlight { NONE, RED, LIGHTRED, YELLOW, LIGHTYELLOW, GREEN, LIGHTGREEN, BLUE, LIGHTBLUE, LIGHTPURPLE };

template <>
struct TextEnumTraits<RegionHighlight> {
  static constexpr std::string_view type_name = "RegionHighlight";
  static constexpr TextEnumEntry<RegionHighlight> entries[] = {
      QV_ENUM_ENTRY(RegionHighlight, NONE, "none"),
      QV_ENUM_ENTRY(RegionHighlight, RED, "red"),
      QV_ENUM_ENTRY(RegionHighlight, LIGHTRED, "lightred"),
      QV_ENUM_ENTRY(RegionHighlight, YELLOW, "yellow"),
      QV_ENUM_ENTRY(RegionHighlight, LIGHTYELLOW, "lightyellow"),
      QV_ENUM_ENTRY(RegionHighlight, GREEN, "green"),
      QV_ENUM_ENTRY(RegionHighlight, LIGHTGREEN, "lightgreen"),
      QV_ENUM_ENTRY(RegionHighlight, BLUE, "blue"),
      QV_ENUM_ENTRY(RegionHighlight, LIGHTBLUE, "lightblue"),
      QV_ENUM_ENTRY(RegionHighlight, LIGHTPURPLE, "lightpurple"),
  };
};

}  // namespace qv
