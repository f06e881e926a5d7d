#pragma once
// The size of the game's current tilemap (the level's, or the overworld's
// while it shows), as the map presentation reads it: the camera's limits
// and the weather's removal edges. The game object installs the source
// when its levels arrive; until then there is no current tilemap.

#include <functional>
#include <optional>

namespace qv {

// A map's size in tiles.
struct TileSize {
  int width = 0;
  int height = 0;
};

// The size of the map shown; nothing when there is none.
using TilemapSizeSource = std::function<std::optional<TileSize>()>;

// An empty source puts back "no current tilemap".
void install_current_tilemap_size(TilemapSizeSource source);
std::optional<TileSize> current_tilemap_size();

}  // namespace qv
