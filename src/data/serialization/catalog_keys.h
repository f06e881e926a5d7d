#pragma once
// The fixed key lists of a project folder: the 29 database keys and the 16
// resource kinds, each in the order of reading, restoring and writing.

#include <array>
#include <string_view>

namespace qv {

inline constexpr std::array<std::string_view, 29> DATABASE_KEYS = {
    "constants",    "stats",          "equations",    "mcost",             "terrain",
    "weapon_ranks", "weapons",        "teams",        "factions",          "items",
    "skills",       "tags",           "game_var_slots", "classes",         "support_constants",
    "support_ranks", "affinities",    "units",        "support_pairs",     "ai",
    "parties",      "difficulty_modes", "credit",     "translations",      "lore",
    "levels",       "events",         "overworlds",   "raw_data",
};

// The database keys the editor may write as chunk folders, in its order.
inline constexpr std::array<std::string_view, 7> DATABASE_CHUNK_KEYS = {
    "events", "items", "skills", "units", "classes", "levels", "credit",
};

inline constexpr std::array<std::string_view, 16> RESOURCE_KINDS = {
    "icons16",         "icons32",      "icons80",        "portraits", "animations", "panoramas",
    "fonts",           "map_icons",    "map_sprites",    "combat_palettes", "combat_anims",
    "combat_effects",  "music",        "sfx",            "tilesets",  "tilemaps",
};

// The resource kinds whose records lie in a chunk folder of their own.
inline constexpr std::array<std::string_view, 2> RESOURCE_CHUNK_KINDS = {"combat_palettes", "tilemaps"};

// Folders of "resources" that are copied along rather than read.
inline constexpr std::array<std::string_view, 3> LOOSE_FILE_TYPES = {"custom_components", "custom_sprites",
                                                                      "system"};

// Appended to a catalog key to name its editor category entry.
inline constexpr std::string_view CATEGORY_SUFFIX = ".category";

}  // namespace qv
