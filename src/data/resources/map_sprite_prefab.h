#pragma once
// MapSpritePrefab: a unit's map sprite: the standing sheet <nid>-stand.png
// and the moving sheet <nid>-move.png, drawn in the colours of the built-in
// palette "map_sprite_blue" and recoloured per team. Manifest row: the bare
// nid text.

#include <filesystem>
#include <string>

#include "data/resources/image_slot.h"
#include "data/resources/resource_paths.h"
#include "utilities/value.h"

namespace qv {

struct MapSpritePrefab {
  std::string nid;
  std::filesystem::path stand_full_path;
  std::filesystem::path move_full_path;
  ImageSlot standing_image;  // loaded by the unit sprite code on first use
  ImageSlot moving_image;

  static MapSpritePrefab restore(const Value& row);
  Value save() const { return Value(nid); }

  // Both sheets in the folder of `path` (the catalog's <nid>.png).
  void set_full_path(const std::filesystem::path& path);
  void set_stand_full_path(const std::filesystem::path& path) { stand_full_path = path; }
  void set_move_full_path(const std::filesystem::path& path) { move_full_path = path; }
  // The standing sheet, then the moving sheet.
  ResourcePaths used_resources() const { return {stand_full_path, move_full_path}; }
};

}  // namespace qv
