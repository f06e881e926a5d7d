#pragma once
// The database keys as plain texts, for the code that reads and writes
// project folders without needing the catalogs themselves.

#include <array>
#include <string_view>

namespace qv {

// The 29 keys, in load order (database_catalogs.def).
inline constexpr std::array DATABASE_KEYS = {
#define QV_DATABASE_CATALOG(key, CatalogType) std::string_view(#key),
#include "data/database/database_catalogs.def"
#undef QV_DATABASE_CATALOG
};

// The keys the editor may write as chunk folders, in its order.
inline constexpr std::array<std::string_view, 7> DATABASE_CHUNK_KEYS = {
    "events", "items", "skills", "units", "classes", "levels", "credit",
};

}  // namespace qv
