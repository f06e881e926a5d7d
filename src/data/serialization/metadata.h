#pragma once
// Metadata: the content of a project's "metadata.json".

#include <filesystem>
#include <string>
#include <tuple>

#include "utilities/prefab.h"
#include "utilities/value.h"

namespace qv {

struct Metadata : Prefab<Metadata> {
  std::string date;
  std::string engine_version;
  int serialization_version = 0;
  std::string project;
  bool has_fatal_errors = false;
  bool as_chunks = false;

  static constexpr auto fields() {
    return std::tuple{field("date", &Metadata::date),
                      field("engine_version", &Metadata::engine_version),
                      field("serialization_version", &Metadata::serialization_version),
                      field("project", &Metadata::project),
                      field("has_fatal_errors", &Metadata::has_fatal_errors),
                      field("as_chunks", &Metadata::as_chunks)};
  }

  // The saved object with the entries of `updates` (a dict) laid over it;
  // the record itself is unchanged.
  Value update(const Value& updates) const;
  // Nothing for a missing or empty object; otherwise every field is
  // replaced by the record built from `d` (absent keys take defaults,
  // unknown keys are dropped).
  void restore_from(const Value& d);

  using Prefab<Metadata>::restore;
};

// Reads "metadata.json" of a project folder. Throws FileNotFoundError when
// it is missing, JsonReadError when it is not JSON, and ProjectDataError
// when a field has the wrong kind or the folder was written in a newer
// format than this engine reads.
Metadata read_project_metadata(const std::filesystem::path& proj_dir);

}  // namespace qv
