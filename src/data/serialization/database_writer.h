#pragma once
// Writing the database into a project's "game_data" folder: each catalog as
// <key>.json, or, for the keys that may be chunked and when asked, as the
// chunk folder <key>/. Serves the project editor; the engine only reads.

#include <filesystem>

#include "utilities/value.h"

namespace qv {

class Database;

// Writes the database into proj_dir/game_data, the chunkable catalogs as
// chunk folders when `as_chunks`: serialize_saved_database of its saved
// form.
bool serialize_database(const Database& database, const std::filesystem::path& proj_dir, bool as_chunks);

// Writes the database's saved form (a dict of key to stored value, category
// entries included, in order) into proj_dir/game_data. Gives true on
// success; false, with the error logged, when the file system refused a
// write (what was written so far stays, and no catalog's old content is
// lost). Creating "game_data" itself is outside that guard: its failure
// throws to the caller.
bool serialize_saved_database(const Value& saved, const std::filesystem::path& proj_dir, bool as_chunks);

// The message logged when the file system refuses a write.
inline constexpr const char* SAVE_REFUSED_MESSAGE =
    "Editor was unable to save your project. Free up memory in your hard drive or try saving somewhere else, "
    "otherwise progress will be lost when the editor is closed.";

}  // namespace qv
