#pragma once
// LayerGrid: one layer of a tilemap: for each filled cell its terrain nid
// and the tile it shows. A cell may have a terrain without a tile or a tile
// without a terrain. A foreground layer is drawn above the units.
// Saved form: {"nid", "visible", "foreground", "terrain_grid": {"x,y": terrain},
// "sprite_grid": {"x,y": [tileset nid, [x, y]]}}; "foreground" is absent in
// older files (false then). Positions are saved in (x, y) order.
//
// A layer is reached through its tilemap; it keeps no pointer back to it.

#include <map>
#include <string>

#include "data/resources/terrain_grid.h"
#include "data/resources/tile_sprite.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

struct LayerGrid {
  std::string nid;
  bool visible = true;
  bool foreground = false;
  TerrainGrid terrain_grid;
  std::map<Point, TileSprite> sprite_grid;

  // "visible" is required; a malformed entry throws RecordError.
  static LayerGrid restore(const Value& saved);
  Value save() const;

  // Sets both grids at a position.
  void set(Point coord, std::string terrain, TileSprite tile_sprite);
  // The entry, or null.
  const std::string* get_terrain(Point coord) const;
  const TileSprite* get_sprite(Point coord) const;
  void set_sprite(Point coord, std::string tileset_nid, Point tileset_coord);
  void erase_sprite(Point coord) { sprite_grid.erase(coord); }
  void erase_terrain(Point coord) { terrain_grid.erase(coord); }
};

}  // namespace qv
