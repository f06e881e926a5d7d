#pragma once
// The files of the cross-save stores (the persistent records and the
// achievements): one file per store and game, holding a plain value tree
// in the save format and rewritten whole after every change.
//
// Writing goes through a temporary sibling renamed over the target, so a
// failed write keeps the previous content; the folder is created when
// missing. A failed write or a damaged file is logged and play goes on.

#include <filesystem>

#include "utilities/value.h"

namespace qv::persistent_data {

// Logs "Saving persistent data to %s" and writes `data` to the file. A
// value that cannot be written is printed with the error; nothing throws.
void serialize(const std::filesystem::path& location, const Value& data);
// Logs "Loading persistent data from %s" and answers the stored value;
// nothing, logged, for a missing file ("No persistent data file found at
// %s") or a file that does not read as a save.
Value deserialize(const std::filesystem::path& location);
// Logs "Clearing data in %s" and writes an empty list.
void clear(const std::filesystem::path& location);

// "saves/<game_nid><suffix>" for the database's `game_nid` constant; a
// game nid that would leave the folder falls back to the default "QV".
std::filesystem::path location_for(std::string_view suffix);

}  // namespace qv::persistent_data
