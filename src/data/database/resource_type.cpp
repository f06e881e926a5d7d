/*
 * Converts between resource numbers and their names by position in one table, giving an empty
 * result for input outside it.
 */
#include "data/database/resource_type.h"

#include <array>

namespace qv {

namespace {
// Entry i names the enum value i + 1, so the order must follow the enum: MAP_SPRITES is 8 and sits
// at index 7.
constexpr std::array<std::string_view, 15> NAMES = {
    "ICONS16",     "ICONS32",         "ICONS80",      "PORTRAITS",      "ANIMATIONS",
    "PANORAMAS",   "MAP_ICONS",       "MAP_SPRITES",  "COMBAT_PALETTES", "COMBAT_ANIMS",
    "COMBAT_EFFECTS", "TILESETS",     "TILEMAPS",     "MUSIC",          "SFX",
};
}  // namespace

std::string_view resource_type_name(ResourceType type) {
  const auto number = static_cast<std::size_t>(type);
  return number >= 1 && number <= NAMES.size() ? NAMES[number - 1] : std::string_view();
}

std::optional<ResourceType> resource_type_from_number(long long number) {
  if (number < 1 || number > static_cast<long long>(NAMES.size())) return std::nullopt;
  return static_cast<ResourceType>(number);
}

}  // namespace qv
