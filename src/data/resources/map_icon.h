#pragma once
// MapIcon: an overworld node's icon, <nid>.png. Manifest row: the bare nid
// text.

#include <filesystem>
#include <string>
#include <string_view>

#include "data/resources/image_slot.h"
#include "data/resources/resource_paths.h"
#include "utilities/value.h"

namespace qv {

struct MapIcon {
  // The icon an overworld node takes when it is made without one.
  static constexpr std::string_view DEFAULT = "map_node";

  std::string nid;
  std::filesystem::path full_path;
  ImageSlot image;  // loaded on first use

  // The bare nid text (an object with "nid" is read too).
  static MapIcon restore(const Value& row);
  Value save() const { return Value(nid); }

  void set_full_path(const std::filesystem::path& path) { full_path = path; }
  ResourcePaths used_resources() const { return {full_path}; }
};

// The nid of a row that is a bare nid text or an object with "nid"; throws
// RecordError otherwise.
std::string read_bare_nid_row(const Value& row);

}  // namespace qv
