#pragma once
// Resources: the project's 16 resource catalogs, the battle platform
// images and the state of the project's custom component module.
// `resources()` is the program's single one (RESOURCES).
//
// Loading reads JSON only: each record learns the paths of its files, and
// the code that first draws or plays a record reads its file. Kinds whose
// typed record is not built yet hold RawResource records; giving a kind its
// typed record changes the member's type below, nothing else.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/resources/manifest_catalog.h"
#include "data/resources/music_catalog.h"
#include "data/resources/palette_catalog.h"
#include "data/resources/raw_resource.h"
#include "data/resources/resource_catalogs.h"
#include "data/resources/sfx_catalog.h"
#include "data/resources/tilemap_catalog.h"
#include "data/serialization/catalog_keys.h"
#include "data/serialization/resources_writer.h"
#include "utilities/value.h"

namespace qv {

// Image name (a PNG's file name without ".png") to its path.
using SpritePaths = std::map<std::string, std::filesystem::path>;

class Resources {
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

  Icon16Catalog icons16;
  Icon32Catalog icons32;
  Icon80Catalog icons80;
  PortraitCatalog portraits;
  MapAnimationCatalog animations;
  PanoramaCatalog panoramas;
  FontCatalog fonts;
  MapIconCatalog map_icons;
  MapSpriteCatalog map_sprites;
  PaletteCatalog combat_palettes;
  CombatCatalog combat_anims;
  CombatEffectCatalog combat_effects;
  MusicCatalog music;
  SFXCatalog sfx;
  TileSetCatalog tilesets;
  TileMapCatalog tilemaps;

  // Battle platform image name to path; only ever gains entries.
  SpritePaths platforms;
  // The entry file of the custom component module once it has run.
  std::optional<std::filesystem::path> loaded_custom_components_path;

  // Loads the resources of `proj_dir` written in `version`. All 16 kinds
  // are read (a missing kind folder stops the load); only `specific` kinds
  // (all when absent) are filled. Then runs the custom component module.
  void load(const std::filesystem::path& proj_dir, int version,
            const std::optional<std::vector<std::string>>& specific = std::nullopt);
  // Runs the project's custom component module once per entry path.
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

  // Writing a project folder (resources_writer.cpp), for the editor.
  // Writes proj_dir/resources: all kinds, or only the `specific` ones (the
  // loose folders only with all kinds); the palettes and tilemaps as chunk
  // folders when the "save_chunks" preference is on. Each record's files
  // are copied to their nid names and the record points at the copies.
  // True on success; false, with the error logged, when the file system
  // refused a write or a record's file was missing (the rest is written).
  bool save(const std::filesystem::path& proj_dir,
            const std::optional<std::vector<std::string>>& specific = std::nullopt,
            const ProgressFn& progress = {});
  // Copies proj_dir/resources into autosave_dir/resources, skipping files
  // whose copy already holds the same bytes; files only in the copy stay.
  static void autosave(const std::filesystem::path& proj_dir, const std::filesystem::path& autosave_dir,
                       const ProgressFn& progress = {});
  // For each kind whose folder exists, the files in it that no record
  // uses; empty when proj_dir or its "resources" folder is missing.
  UnusedFiles get_unused_files(const std::filesystem::path& proj_dir) const;
  // Deletes the listed files kind by kind; a kind that fails is logged and
  // the others are still cleaned. False when any kind failed.
  static bool clean(const UnusedFiles& bad_files);

  // Calls fn(kind, catalog) for each catalog in kind order.
  template <typename Fn>
  void for_each_catalog(Fn&& fn);
  template <typename Fn>
  void for_each_catalog(Fn&& fn) const;

  // Seams for the layers above, installed at start-up:
  // the engine image registry forgets its images and takes the project's
  // custom sprites (name to path) in their place;
  std::function<void(const SpritePaths& custom_sprites)> custom_sprite_loader;
  // the script bridge runs the module's entry file under the module name
  // "custom_components" (throwing on failure).
  std::function<void(const std::filesystem::path& entry_file)> component_module_runner;

 private:
  template <typename Self, typename Fn>
  static void visit_catalogs(Self& self, Fn& fn);
};

// The program's single resources object.
Resources& resources();
// Puts it back to its starting contents, for tests.
void reset_resources();

// ---------------------------------------------------------------------------

template <typename Self, typename Fn>
void Resources::visit_catalogs(Self& self, Fn& fn) {
  fn(std::string_view("icons16"), self.icons16);
  fn(std::string_view("icons32"), self.icons32);
  fn(std::string_view("icons80"), self.icons80);
  fn(std::string_view("portraits"), self.portraits);
  fn(std::string_view("animations"), self.animations);
  fn(std::string_view("panoramas"), self.panoramas);
  fn(std::string_view("fonts"), self.fonts);
  fn(std::string_view("map_icons"), self.map_icons);
  fn(std::string_view("map_sprites"), self.map_sprites);
  fn(std::string_view("combat_palettes"), self.combat_palettes);
  fn(std::string_view("combat_anims"), self.combat_anims);
  fn(std::string_view("combat_effects"), self.combat_effects);
  fn(std::string_view("music"), self.music);
  fn(std::string_view("sfx"), self.sfx);
  fn(std::string_view("tilesets"), self.tilesets);
  fn(std::string_view("tilemaps"), self.tilemaps);
}

template <typename Fn>
void Resources::for_each_catalog(Fn&& fn) {
  visit_catalogs(*this, fn);
}

template <typename Fn>
void Resources::for_each_catalog(Fn&& fn) const {
  visit_catalogs(*this, fn);
}

}  // namespace qv
