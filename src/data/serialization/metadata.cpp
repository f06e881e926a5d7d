/*
 * Reads a project's "metadata.json" into a record and refuses a folder whose format version lies
 * outside 0 to the current one. The parsed value first passes through restore_from, then the
 * version checks run on the result.
 */
#include "data/serialization/metadata.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/serialization/project_data_error.h"
#include "data/serialization/serialization_version.h"
#include "utilities/file_utils.h"
#include "utilities/json_reader.h"
#include "utilities/json_value.h"
#include "utilities/record_error.h"

namespace qv {

Value Metadata::update(const Value& updates) const {
  Value saved = save();
  if (updates.is_dict())
    for (const auto& [key, value] : updates.as_dict().entries) saved.set_item(key, value);
  return saved;
}

void Metadata::restore_from(const Value& d) {
  // An empty object leaves the record as it was, so in read_project_metadata a file holding {}
  // keeps the default version 0 and passes both version checks.
  if (!d.is_dict() || d.as_dict().entries.empty()) return;
  *this = Metadata::restore(d);
}

Metadata read_project_metadata(const std::filesystem::path& proj_dir) {
  const std::filesystem::path path = proj_dir / "metadata.json";
  const Value stored = load_json_value(path);
  Metadata metadata;
  try {
    metadata.restore_from(stored);
  } catch (const RecordError& error) {
    // Puts the file's path before the record's own message.
    throw ProjectDataError(fmt::format("{}: {}", path.string(), error.what()));
  }
  if (metadata.serialization_version < 0)
    throw ProjectDataError(
        fmt::format("{}: Unsupported serialization version {}", path.string(), metadata.serialization_version));
  if (metadata.serialization_version > CURRENT_SERIALIZATION_VERSION)
    throw ProjectDataError(fmt::format(
        "{}: the project was saved in format version {}, newer than the version {} this engine reads. "
        "Update the engine to play it.",
        path.string(), metadata.serialization_version, CURRENT_SERIALIZATION_VERSION));
  return metadata;
}

}  // namespace qv
