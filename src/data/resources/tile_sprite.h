#pragma once
// TileSprite: a reference to one tile of a tileset: the tileset's nid and
// the tile's (x, y) on the tileset's sheet, in tiles.
// Saved form: [tileset nid, [x, y]].

#include <string>

#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

struct TileSprite {
  std::string tileset_nid;
  Point tileset_position;

  static TileSprite restore(const Value& saved);
  Value save() const;

  friend bool operator==(const TileSprite&, const TileSprite&) = default;
};

}  // namespace qv
