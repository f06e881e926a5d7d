#pragma once
// A sound effect of the project's "sfx" folder, the file <nid>.ogg.
// Manifest row ("sfx.json"): [nid, tag].

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class SFXPrefab {
 public:
  NID nid;
  // Groups the effect for editors; nothing when the row gives none.
  std::optional<std::string> tag;
  std::filesystem::path full_path;

  // From a manifest row. Throws RecordError for a row that is no list or
  // has no text nid.
  static SFXPrefab restore(const Value& row);
  // [nid, tag].
  Value save() const;
  void set_full_path(const std::filesystem::path& path) { full_path = path; }
  std::vector<std::optional<std::filesystem::path>> used_resources() const { return {full_path}; }
};

}  // namespace qv
