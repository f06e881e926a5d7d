#pragma once
// The resource kinds as plain texts, for the code that reads and writes
// project folders without needing the catalogs themselves.

#include <array>
#include <string_view>

namespace qv {

// The 16 kinds, in the order of reading, restoring and writing
// (resource_kinds.def).
inline constexpr std::array RESOURCE_KINDS = {
#define QV_RESOURCE_KIND(kind, CatalogType, filetype, manifest, title, categorized) std::string_view(#kind),
#include "data/resources/resource_kinds.def"
#undef QV_RESOURCE_KIND
};

// The kinds whose records lie in a chunk folder of their own.
inline constexpr std::array<std::string_view, 2> RESOURCE_CHUNK_KINDS = {"combat_palettes", "tilemaps"};

// Folders of "resources" that are copied along rather than read.
inline constexpr std::array<std::string_view, 3> LOOSE_FILE_TYPES = {"custom_components", "custom_sprites",
                                                                      "system"};

}  // namespace qv
