#pragma once
// The files of the cross-save stores (the persistent records and the
// achievements): one file per store and game, holding a plain value tree
// in the save format and rewritten whole after every change.
//
// Writing goes through a temporary sibling renamed over the target, so a
// failed write keeps the previous content; the folder is created when
// missing. A failed write or a damaged file is logged and play goes on.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

#include "utilities/value.h"

namespace qv {
class SaveTypes;
}

namespace qv::persistent_data {

// Logs "Saving persistent data to %s" and writes `data` to the file. A
// value that cannot be written is printed with the error; nothing throws.
void serialize(const std::filesystem::path& location, const Value& data);
// The same, but the bytes are made and written on the save writer thread
// (after every save queued before), so a large store does not hold up
// play; wait_for_saves() returns once the file is written. The line is
// logged at once; failures are logged by the writer. `data` must not
// change while the writer holds it.
void serialize_in_background(const std::filesystem::path& location, std::shared_ptr<const Value> data);
// Logs "Loading persistent data from %s" and answers the stored value;
// nothing, logged, for a missing file ("No persistent data file found at
// %s") or a file that does not read as a save. A damaged file is first
// moved aside to "<name>.damaged" (or ".damaged.1", ... when an earlier
// damaged copy is there), so no later write can lose its bytes; the
// warning names both files.
Value deserialize(const std::filesystem::path& location);
// The same with the given save types, for a read on the save writer thread.
Value deserialize(const std::filesystem::path& location, const SaveTypes& types);
// Moves the file at `location` aside as deserialize does with a damaged
// one, warning with `why` and both names; for a file that reads but does
// not hold what its store expects.
void set_aside(const std::filesystem::path& location, std::string_view why);
// deserialize for a store whose file holds a list of entries: a file that
// reads but holds something else (a dict, a number) is set aside, naming
// `entries` ("records", "achievements"), and answers nothing, as a missing
// or damaged file does.
Value deserialize_list(const std::filesystem::path& location, const SaveTypes& types, std::string_view entries);

// The entries of a store's file that its reading left out: the next write
// would lack them.
struct DroppedEntries {
  std::size_t unreadable = 0;
  std::size_t nameless = 0;  // no nid, or an empty one
  std::size_t repeated = 0;  // a nid an earlier entry holds
  bool any() const { return unreadable + nameless + repeated > 0; }
};
// Sets the file aside when its reading dropped any entry, so no later write
// loses their bytes; the warning names both files and what was dropped.
void keep_dropped_entries(const std::filesystem::path& location, const DroppedEntries& dropped,
                          std::string_view entries);

// Logs "Clearing data in %s" and writes an empty list.
void clear(const std::filesystem::path& location);

// "saves/<game_nid><suffix>" for the database's `game_nid` constant; a
// game nid that would leave the folder falls back to the default "QV".
std::filesystem::path location_for(std::string_view suffix);

}  // namespace qv::persistent_data
