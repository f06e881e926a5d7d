#pragma once
// TileMapCatalog: the tilemaps of a project, kind "tilemaps". Its records
// lie in the data folder "tilemap_data" (one file per map, in the order of
// the folder's ".orderkeys"), not in a manifest; a tilemap has no files.

#include <string_view>

#include "data/resources/manifest_catalog.h"
#include "data/resources/tilemap_prefab.h"

namespace qv {

class TileMapCatalog : public ManifestCatalog<TileMapPrefab> {
 public:
  static constexpr std::string_view data_folder = "tilemap_data";

  explicit TileMapCatalog(std::string_view kind = "tilemaps") : ManifestCatalog(kind) {}
};

}  // namespace qv
