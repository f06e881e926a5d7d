/*
 * Rebuilds a map sprite from its nid and derives its two sheet paths.
 */
#include "data/resources/map_sprite_prefab.h"

#include "data/resources/map_icon.h"

namespace qv {

MapSpritePrefab MapSpritePrefab::restore(const Value& row) {
  MapSpritePrefab sprite;
  sprite.nid = read_bare_nid_row(row);
  return sprite;
}

// Only the folder of the path is used; the file names come from nid, which must be set first.
void MapSpritePrefab::set_full_path(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.parent_path();
  stand_full_path = folder / (nid + "-stand.png");
  move_full_path = folder / (nid + "-move.png");
}

}  // namespace qv
