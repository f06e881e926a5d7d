#pragma once
// The project's sound effects, from "sfx.json" in the "sfx" folder (files
// end in ".ogg").

#include <string_view>

#include "data/resources/manifest_catalog.h"
#include "data/resources/sfx_prefab.h"

namespace qv {

class SFXCatalog : public ManifestCatalog<SFXPrefab> {
 public:
  explicit SFXCatalog(std::string_view kind = "sfx") : ManifestCatalog(kind) {}
};

}  // namespace qv
