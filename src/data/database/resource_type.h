#pragma once
// ResourceType: the numbered kinds of resource that other records refer to
// by number (a credit entry stores one). Fonts have no number.

#include <optional>
#include <string>
#include <string_view>

namespace qv {

enum class ResourceType {
  ICONS16 = 1,
  ICONS32 = 2,
  ICONS80 = 3,
  PORTRAITS = 4,
  ANIMATIONS = 5,
  PANORAMAS = 6,
  MAP_ICONS = 7,
  MAP_SPRITES = 8,
  COMBAT_PALETTES = 9,
  COMBAT_ANIMS = 10,
  COMBAT_EFFECTS = 11,
  TILESETS = 12,
  TILEMAPS = 13,
  MUSIC = 14,
  SFX = 15,
};

// The member name ("MAP_SPRITES").
std::string_view resource_type_name(ResourceType type);
// The member of a number 1..15, or nothing.
std::optional<ResourceType> resource_type_from_number(long long number);

}  // namespace qv
