/*
 * Loads the project's rows before appending any built-in, so the contains check sees every project
 * nid and skips those taken.
 */
#include "data/resources/palette_catalog.h"

#include "data/resources/default_palettes.h"

namespace qv {

void PaletteCatalog::load(const std::filesystem::path& loc, const Value& rows) {
  ManifestCatalog<Palette>::load(loc, rows);
  for (const DefaultPalette& builtin : default_palettes()) {
    if (contains(builtin.nid)) continue;
    append(Palette::from_list(std::string(builtin.nid), builtin.colors));
  }
}

}  // namespace qv
