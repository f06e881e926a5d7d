#pragma once
// PaletteCatalog: the palettes of a project, kind "combat_palettes". Its
// records lie in the data folder "palette_data", not in a manifest. After
// the project's palettes it holds each built-in palette the project lacks,
// in the built-in order; a project palette of a built-in name keeps its own
// colours. Before a project is loaded the catalog is empty.

#include <filesystem>
#include <string_view>

#include "data/resources/manifest_catalog.h"
#include "data/resources/palette.h"
#include "utilities/value.h"

namespace qv {

class PaletteCatalog : public ManifestCatalog<Palette> {
 public:
  static constexpr std::string_view data_folder = "palette_data";

  explicit PaletteCatalog(std::string_view kind = "combat_palettes") : ManifestCatalog(kind) {}

  // Fills the catalog from the palette rows, then adds the missing built-ins.
  void load(const std::filesystem::path& loc, const Value& rows);
};

}  // namespace qv
