#pragma once
// The names of the engine's own images, for completion lists. The image
// registry answers lookups by name but does not list them; this lists the
// names its standard sources register (the working directory's "sprites/"
// folder, the "custom_sprites" folder of the project the resources were
// loaded from, and "bg_black") that the registry holds at the moment.
// Images registered from any other folder are not listed.

#include <string>
#include <vector>

namespace qv {

class Resources;
class SpriteDict;

// Sorted, each name once.
std::vector<std::string> engine_sprite_names(const SpriteDict& registry, const Resources& resources);

}  // namespace qv
