#include "engine/game/persistent_data.h"

#include <fmt/format.h>

#include <cstdio>
#include <exception>
#include <string>
#include <system_error>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "utilities/logging.h"
#include "utilities/save_format.h"
#include "data/serialization/file_names.h"

namespace qv::persistent_data {

void serialize(const std::filesystem::path& location, const Value& data) {
  QV_INFO("Saving persistent data to {}", location.string());
  const SaveTypes& types = game().save_types();
  if (const SerializeCheck check = can_serialize(data, types); !check) {
    std::fprintf(stderr, "%s\n%s\n", data.repr().c_str(), check.message().c_str());
    return;
  }
  try {
    if (location.has_parent_path()) std::filesystem::create_directories(location.parent_path());
    write_save_file(location, data, types);
  } catch (const std::exception& error) {
    QV_ERROR("Could not write persistent data to {}: {}", location.string(), error.what());
  }
}

Value deserialize(const std::filesystem::path& location) {
  QV_INFO("Loading persistent data from {}", location.string());
  std::error_code missing;
  if (!std::filesystem::exists(location, missing)) {
    QV_INFO("No persistent data file found at {}", location.string());
    return Value();
  }
  try {
    return read_save_file(location, game().save_types());
  } catch (const std::exception& error) {
    QV_WARNING("Persistent data in {} cannot be read and is ignored: {}", location.string(), error.what());
    return Value();
  }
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
