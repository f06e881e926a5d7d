#pragma once
// TileMapPrefab: a level's map as the project stores it: a grid of 16x16
// tiles in layers (lowest first), each cell with a tile of one of the map's
// tilesets and a terrain. A tilemap has no files of its own; its records
// lie in the data folder "tilemap_data". The run-time tilemap that draws a
// level is built from it.
// Saved form: {"nid", "size": [width, height], "autotile_fps", "layers": [...],
// "tilesets": [nid, ...]}; "autotile_fps" is absent in older files (29 then).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/resources/image_slot.h"
#include "data/resources/layer_grid.h"
#include "data/resources/resource_paths.h"
#include "utilities/data.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

inline constexpr int DEFAULT_AUTOTILE_FPS = 29;

struct TileMapPrefab {
  std::string nid;
  int width = 15;
  int height = 10;
  // Screen frames (60 a second) that each frame of an animated tile shows;
  // 0 stops the animation.
  int autotile_fps = DEFAULT_AUTOTILE_FPS;
  Data<LayerGrid> layers;
  std::vector<std::string> tilesets;
  ImageSlot image;  // editor previews only

  // A 15 by 10 map with the single empty layer "base".
  TileMapPrefab();
  explicit TileMapPrefab(std::string nid);

  static TileMapPrefab restore(const Value& saved);
  // Prints "TileMap: Width or Height == 0!!!" on the console for an empty
  // size, and saves all the same.
  Value save() const;
  // Takes size, tilesets and layers from a saved form, keeping the nid and
  // autotile_fps (editor undo).
  void restore_edits(const Value& saved);

  // Size back to 15 by 10, layers replaced by one empty "base".
  void clear();
  bool check_bounds(Point pos) const;
  // The terrain of the first layer at that position.
  std::optional<std::string> get_base_terrain(Point pos) const;
  // Searching from the top layer down, the terrain of the first visible
  // layer that has one at that position.
  std::optional<std::string> get_terrain(Point pos) const;
  // Sets the new size, moves every terrain and tile entry of every layer by
  // the offset and drops the entries that fall outside the new bounds.
  void resize(int new_width, int new_height, int x_offset, int y_offset);

  void set_full_path(const std::filesystem::path&) {}
  ResourcePaths used_resources() const { return {}; }
};

}  // namespace qv
