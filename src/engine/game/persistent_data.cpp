#include "engine/game/persistent_data.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cstdio>
#include <exception>
#include <string>
#include <system_error>
#include <vector>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/game/save_writer.h"
#include "utilities/file_utils.h"
#include "utilities/logging.h"
#include "utilities/save_format.h"
#include "data/serialization/file_names.h"

namespace qv::persistent_data {

namespace {

// Makes the file's bytes and writes them; `shown` is the location as the
// log names it, `location` where the file goes.
void write_store(const std::filesystem::path& shown, const std::filesystem::path& location, const Value& data,
                 const SaveTypes& types) {
  std::string bytes;
  try {
    // The check that every value can be written runs inside, once.
    bytes = write_save_bytes(data, types);
  } catch (const SaveFormatError& error) {
    std::fprintf(stderr, "%s\n%s\n", data.repr().c_str(), error.what());
    return;
  }
  try {
    if (location.has_parent_path()) std::filesystem::create_directories(location.parent_path());
    write_file_atomically(location, bytes);
  } catch (const std::exception& error) {
    QV_ERROR("Could not write persistent data to {}: {}", shown.string(), error.what());
  }
}

}  // namespace

void serialize(const std::filesystem::path& location, const Value& data) {
  QV_INFO("Saving persistent data to {}", location.string());
  write_store(location, location, data, game().save_types());
}

void serialize_in_background(const std::filesystem::path& location, std::shared_ptr<const Value> data) {
  QV_INFO("Saving persistent data to {}", location.string());
  // Taken now: the working folder may change before the writer gets to it.
  std::error_code error;
  std::filesystem::path target = std::filesystem::absolute(location, error);
  if (error) target = location;
  // The writer keeps its own copy of the (small) table of save types, so
  // nothing it reads can change or go while it writes.
  save_writer().submit([shown = location, target = std::move(target), data = std::move(data),
                        types = game().save_types()] { write_store(shown, target, *data, types); });
}

namespace {

// The first of "<name>.damaged", "<name>.damaged.1", "<name>.damaged.2" ...
// that is free, so an earlier damaged copy is never replaced.
std::filesystem::path free_damaged_name(const std::filesystem::path& location) {
  std::filesystem::path candidate = location;
  candidate += ".damaged";
  std::error_code error;
  for (int n = 1; std::filesystem::exists(candidate, error); ++n) {
    candidate = location;
    candidate += fmt::format(".damaged.{}", n);
  }
  return candidate;
}

// Moves the unreadable file out of the way before any write replaces it;
// answers where its bytes are now (empty when they could not be kept).
std::filesystem::path move_aside(const std::filesystem::path& location) {
  const std::filesystem::path aside = free_damaged_name(location);
  std::error_code error;
  std::filesystem::rename(location, aside, error);
  if (!error) return aside;
  if (std::filesystem::copy_file(location, aside, error)) return aside;
  return {};
}

}  // namespace

void set_aside(const std::filesystem::path& location, std::string_view why) {
  const std::filesystem::path aside = move_aside(location);
  if (aside.empty())
    QV_ERROR("Persistent data in {} cannot be read ({}) nor moved aside; the next change replaces it",
             location.string(), why);
  else
    QV_WARNING("Persistent data in {} cannot be read ({}); its bytes are kept in {} and {} starts afresh",
               location.string(), why, aside.string(), location.string());
}

Value deserialize(const std::filesystem::path& location) { return deserialize(location, game().save_types()); }

Value deserialize(const std::filesystem::path& location, const SaveTypes& types) {
  QV_INFO("Loading persistent data from {}", location.string());
  std::error_code missing;
  if (!std::filesystem::exists(location, missing)) {
    QV_INFO("No persistent data file found at {}", location.string());
    return Value();
  }
  try {
    return read_save_file(location, types);
  } catch (const std::exception& error) {
    set_aside(location, error.what());
    return Value();
  }
}

Value deserialize_list(const std::filesystem::path& location, const SaveTypes& types, std::string_view entries) {
  Value stored = deserialize(location, types);
  if (stored.is_none() || stored.is_list()) return stored;
  set_aside(location, fmt::format("it holds no list of {}", entries));
  return Value();
}

void keep_dropped_entries(const std::filesystem::path& location, const DroppedEntries& dropped,
                          std::string_view entries) {
  if (!dropped.any()) return;
  std::vector<std::string> parts;
  if (dropped.unreadable > 0) parts.push_back(fmt::format("{} unreadable", dropped.unreadable));
  if (dropped.nameless > 0) parts.push_back(fmt::format("{} without a nid", dropped.nameless));
  if (dropped.repeated > 0) parts.push_back(fmt::format("{} repeating an earlier nid", dropped.repeated));
  set_aside(location, fmt::format("{} left out: {}", entries, fmt::join(parts, ", ")));
}

void clear(const std::filesystem::path& location) {
  QV_INFO("Clearing data in {}", location.string());
  serialize(location, Value::list());
}

std::filesystem::path location_for(std::string_view suffix) {
  const Value& nid = db().constants.value("game_nid");
  std::string game_nid = nid.is_string() ? nid.as_string() : std::string();
  if (!is_plain_file_name(game_nid)) game_nid = "QV";
  return std::filesystem::path("saves") / fmt::format("{}{}", game_nid, suffix);
}

}  // namespace qv::persistent_data
