#pragma once
// The ten built-in palettes every project has: the team colours of map
// sprites ("map_sprite_blue" is the master palette in which every map
// sprite sheet is drawn), the grey of units that have acted and the black
// team. Each has 16 colours, the colour key first. The palette catalog
// adds the ones a project lacks after its own palettes; map sprite code
// also uses them as they stand where a palette is missing.

#include <array>
#include <span>
#include <string_view>

#include "utilities/types.h"

namespace qv {

struct DefaultPalette {
  std::string_view nid;
  std::array<Color3, 16> colors;
};

// In their fixed order: blue, red, green, purple, wait, black, dark blue,
// dark red, dark green, dark wait.
std::span<const DefaultPalette> default_palettes();
// The built-in palette of that nid, or null.
const DefaultPalette* find_default_palette(std::string_view nid);

}  // namespace qv
