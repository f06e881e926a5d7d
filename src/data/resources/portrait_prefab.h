#pragma once
// PortraitPrefab: a character's portrait sheet <nid>.png. Its top-left
// 96x80 region is the face; the blinking eyes and the mouth are drawn over
// the face at their offsets, and the information screens cut an 80x72
// window starting info_offset pixels down from the top of the face.
// Manifest row: {"nid", "blinking_offset", "smiling_offset", "info_offset"}.

#include <filesystem>
#include <string>

#include "data/resources/image_slot.h"
#include "data/resources/resource_paths.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

struct PortraitPrefab {
  std::string nid;
  std::filesystem::path full_path;
  ImageSlot image;  // loaded on first use
  Point blinking_offset;
  Point smiling_offset;
  int info_offset = 0;

  static PortraitPrefab restore(const Value& row);
  Value save() const;

  void set_full_path(const std::filesystem::path& path) { full_path = path; }
  ResourcePaths used_resources() const { return {full_path}; }
};

}  // namespace qv
