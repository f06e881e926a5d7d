#pragma once
// RawResource: a resource record whose typed record is not built yet. It
// keeps its manifest row exactly as read and the base path of its files.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "utilities/value.h"

namespace qv {

struct RawResource {
  std::string nid;
  Value data;  // the manifest row, as read
  std::filesystem::path full_path;

  Value save() const { return data; }
  // The nid is the row's "nid" entry, the row itself when it is a text, or
  // its first element when it is a list.
  static RawResource restore(const Value& row);

  void set_full_path(const std::filesystem::path& path) { full_path = path; }
  // The base path; for a font row naming a TrueType fallback
  // ("fallback_ttf"), that file in the same folder as well.
  std::vector<std::optional<std::filesystem::path>> used_resources() const;
};

}  // namespace qv
