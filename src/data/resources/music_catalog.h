#pragma once
// The project's songs, from "music.json" in the "music" folder (files end
// in ".ogg").

#include <string_view>

#include "data/resources/manifest_catalog.h"
#include "data/resources/song_prefab.h"

namespace qv {

class MusicCatalog : public ManifestCatalog<SongPrefab> {
 public:
  explicit MusicCatalog(std::string_view kind = "music") : ManifestCatalog(kind) {}
};

}  // namespace qv
