/*
 * Builds a terrain under a free name and moves it into the catalog, so the returned reference is
 * read back from the catalog's end.
 */
#include "data/database/terrain.h"

#include "utilities/text_utils.h"

namespace qv {

Terrain& TerrainCatalog::create_new(std::string platform, std::optional<std::string> mtype) {
  const std::string nid = get_next_name("New Terrain", keys());
  Terrain terrain(nid, nid);
  terrain.minimap = "Grass";
  terrain.platform = std::move(platform);
  terrain.mtype = std::move(mtype);
  append(std::move(terrain));
  return *values().back();
}

}  // namespace qv
