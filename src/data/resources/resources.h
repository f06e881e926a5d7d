#pragma once
// Resources: the project's 16 resource catalogs, the battle platform
// images and the state of the project's custom component module.
// `resources()` is the program's single one (RESOURCES).
//
// Loading reads JSON only: each record learns the paths of its files, and
// the code that first draws or plays a record reads its file. Kinds whose
// typed record is not built yet hold RawResource records; giving a kind its
// typed record changes its row in resource_kinds.def, nothing else.
//
// What the layers above lend the resources (the custom sprite loader, the
// component module runner, the picture loader) lives beside this object, in
// resource_seams(), so putting the resources back to their starting
// contents keeps it. Writing a project folder is in
// data/serialization/resources_writer.h.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "data/resources/manifest_catalog.h"
#include "data/resources/music_catalog.h"
#include "data/resources/palette_catalog.h"
#include "data/resources/resource_catalogs.h"
#include "data/resources/resource_kinds.h"
#include "data/resources/resource_seams.h"
#include "data/resources/sfx_catalog.h"
#include "data/resources/tilemap_catalog.h"
#include "utilities/catalog_table.h"
#include "utilities/logging.h"
#include "utilities/value.h"

namespace qv {

class Resources : public CatalogHolder<Resources> {
 public:
  static constexpr const auto& save_data_types = RESOURCE_KINDS;
  static constexpr const auto& save_as_chunks = RESOURCE_CHUNK_KINDS;
  static constexpr const auto& loose_file_types = LOOSE_FILE_TYPES;

  // Empty catalogs and the platforms of the engine's own
  // "resources/platforms" folder in the working directory.
  Resources();
  Resources(Resources&&) = default;
  Resources& operator=(Resources&&) = default;

  // The project's "resources" folder after a load; nothing before.
  std::optional<std::filesystem::path> main_folder;

  // The 16 catalogs, in kind order: one member per row of
  // resource_kinds.def, named by its kind.
#define QV_RESOURCE_KIND(kind, CatalogType, filetype, manifest, title, categorized) CatalogType kind;
#include "data/resources/resource_kinds.def"
#undef QV_RESOURCE_KIND

  // Each catalog with its kind, in kind order.
  static constexpr auto catalog_table() {
    return std::tuple{
#define QV_RESOURCE_KIND(kind, CatalogType, filetype, manifest, title, categorized) \
  catalog_entry(#kind, &Resources::kind),
#include "data/resources/resource_kinds.def"
#undef QV_RESOURCE_KIND
    };
  }

  // Battle platform image name to path; only ever gains entries.
  SpritePaths platforms;
  // The entry file of the custom component module once it has run.
  std::optional<std::filesystem::path> loaded_custom_components_path;

  // Loads the resources of `proj_dir` written in `version`. All 16 kinds
  // are read (a missing kind folder stops the load, and nothing changes);
  // only `specific` kinds (all when absent) are filled, and `main_folder`
  // names the folder once it has been read. Then runs the custom component
  // module.
  void load(const std::filesystem::path& proj_dir, int version,
            const std::optional<std::vector<std::string>>& specific = std::nullopt);
  // Runs the project's custom component module once per entry path through
  // the installed runner; without one, warns that the module was not run.
  void load_components();
  const std::optional<std::filesystem::path>& has_loaded_custom_components() const {
    return loaded_custom_components_path;
  }
  // main_folder/custom_components, or nothing before a load.
  std::optional<std::filesystem::path> get_custom_components_path() const;
  // (name, name + "-Melee") for each distinct text before the first "-"
  // among the platform names, sorted by name.
  std::vector<std::pair<std::string, std::string>> get_platform_types() const;
  // Every PNG anywhere below home/sub, by file name without ".png"; a
  // later file (in path order) replaces an earlier one of the same name.
  static SpritePaths get_sprites(const std::filesystem::path& home, const std::filesystem::path& sub);
  // Sets `platforms` from the working directory's "resources/platforms".
  void load_standard_resources();
  // Replaces every catalog by an empty one.
  void clear();
  // For each given kind its catalog's saved rows, and for a categorized
  // kind "<kind>.category" right after it.
  Value save_as_data(const std::vector<std::string>& kinds) const;
};

// A project's catalogs restored ahead of its load (on a worker thread while
// the program starts), with the log lines their restoring wrote.
struct StagedCatalogs {
  std::filesystem::path folder;  // the project's "resources" folder
  int version = 0;
  Resources catalogs;
  std::vector<HeldLogLine> log;
};

// Restores the catalogs of <proj_dir>/resources written in `version` as
// Resources::load does, into an object of their own and without the custom
// sprites and the custom component module (which need the engine's
// registries and the interpreter). Nothing when the reading or a record
// fails: the load then fails in its own way. Resources::load takes these
// catalogs from resource_seams().project_prefetch when it has them.
std::optional<StagedCatalogs> stage_catalogs(const std::filesystem::path& proj_dir, int version) noexcept;

// The program's single resources object.
Resources& resources();
// Puts it back to its starting contents, for tests.
void reset_resources();

}  // namespace qv
