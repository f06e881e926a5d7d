#pragma once
// TileSet: a PNG sheet of 16x16 tiles (<nid>.png) with a default terrain
// per tile, and optionally animated tiles ("autotiles") whose frames lie in
// a second sheet, <nid>_autotiles.png: one animated tile per 16-pixel
// column, its 16 frames in the column's 16 rows.
// Saved form (a row of "tilesets.json"): {"nid", "terrain_grid": {"x,y": terrain},
// "autotiles": {"x,y": column}}; "autotiles" is absent in older files.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "data/resources/image_slot.h"
#include "data/resources/resource_paths.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

struct TileSet {
  std::string nid;
  std::filesystem::path full_path;
  // The sheet's size in tiles; 0 until the sheet has been measured.
  int width = 0;
  int height = 0;
  // Tile position on the sheet to the terrain that painting it gives.
  std::map<Point, std::string> terrain_grid;
  // Tile position on the sheet to its column of the autotile sheet.
  std::map<Point, int> autotiles;
  // The autotile sheet when the set has animated tiles.
  std::optional<std::filesystem::path> autotile_full_path;
  ImageSlot image;           // the sheet, loaded by the run-time tilemap on first use
  ImageSlot autotile_image;  // the autotile sheet, likewise

  static TileSet restore(const Value& row);
  Value save() const;

  // Stores the sheet path and, when the set has autotiles, the autotile
  // sheet beside it.
  void set_full_path(const std::filesystem::path& path);
  // The sheet, then the autotile sheet or nothing.
  ResourcePaths used_resources() const;
  bool check_bounds(Point pos) const;
  // Sets width and height from the sheet's pixel size (16 pixels a tile).
  void set_size_from_pixels(int pixel_width, int pixel_height);
};

// The frame of an animated tile shown at `ms` milliseconds: `ms` divided by
// one frame's length (the whole part of autotile_fps x 16.66 ms), modulo 16.
// 0 when autotile_fps is 0 (the animation stands still).
int autotile_frame(std::int64_t ms, int autotile_fps);

}  // namespace qv
