#include "data/resources/resources.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "data/resources/tilemap_checks.h"
#include "data/serialization/disk_loader.h"
#include "data/serialization/project_data_error.h"
#include "data/serialization/project_prefetch.h"
#include "utilities/errors.h"
#include "utilities/logging.h"
#include "utilities/message_excerpt.h"

namespace qv {

namespace fs = std::filesystem;

namespace {

// The nid a manifest row gives: a dict's "nid", a bare text, or the first
// entry of a list row.
std::string row_nid(const Value& row) {
  const Value* nid = row.is_dict()                                 ? row.find(Value("nid"))
                     : row.is_string()                             ? &row
                     : row.is_sequence() && !row.items().empty() ? &row.items()[0]
                                                                   : nullptr;
  return nid && nid->is_string() ? nid->as_string() : std::string();
}

// The file that holds row `index` and the row's place in it.
std::pair<std::string, std::size_t> row_place(const RowSources& sources, std::size_t index) {
  if (const auto place = sources.locate(index)) return {place->first.string(), place->second};
  return {"?", index};
}

// A row whose nid an earlier row has is dropped by the catalog (with the
// warning of keyed lists); this line names the file that holds it.
void warn_repeated_rows(const Value& rows, const RowSources& sources) {
  if (!rows.is_list()) return;
  std::unordered_set<std::string> seen;
  for (std::size_t i = 0; i < rows.items().size(); ++i) {
    std::string nid = row_nid(rows.items()[i]);
    if (nid.empty() || seen.insert(nid).second) continue;
    QV_WARNING("{}, resource \"{}\": a record of this nid came earlier; this one is left out",
               row_place(sources, i).first, message_excerpt(nid));
  }
}

// Fills a catalog from its rows. When a row cannot be rebuilt, the error
// names the file that holds it (a chunk file of a data folder, or the
// manifest) and the record, rather than the row's place in the joined list.
template <typename Catalog>
void load_catalog(Catalog& catalog, const fs::path& loc, const Value& rows, const RowSources* sources) {
  if (sources) warn_repeated_rows(rows, *sources);
  try {
    catalog.load(loc, rows);
  } catch (const ProjectDataError&) {
    if (!sources || !rows.is_list()) throw;
    using Record = std::remove_cvref_t<decltype(*catalog.begin())>;
    for (std::size_t i = 0; i < rows.items().size(); ++i) {
      try {
        (void)Record::restore(rows.items()[i]);
      } catch (const std::exception& error) {
        const auto [file, row_in_file] = row_place(*sources, i);
        const std::string nid = row_nid(rows.items()[i]);
        const std::string where = nid.empty() ? fmt::format("row {}", row_in_file)
                                              : fmt::format("resource \"{}\"", message_excerpt(nid));
        throw ProjectDataError(fmt::format("{}, {}: {}", file, where, error.what()));
      }
    }
    throw;
  }
}

// Restores every catalog (the `specific` kinds only, when given) from the
// tree read from `folder`.
void restore_catalogs(Resources& resources, const fs::path& folder, Value& tree, const SourceMap& sources,
                      const std::optional<std::vector<std::string>>& specific) {
  static const Value no_rows = Value::list();
  resources.for_each_catalog([&](std::string_view kind, auto& catalog) {
    if (specific && std::find(specific->begin(), specific->end(), kind) == specific->end()) return;
    QV_INFO("Loading {} from {}...", kind, folder.string());
    catalog.clear();
    Value* rows = tree.find(Value(kind));
    const auto found_sources = sources.find(kind);
    const RowSources* kind_sources = found_sources == sources.end() ? nullptr : &found_sources->second;
    // The tilesets are loaded before the maps that name them.
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(catalog)>, TileMapCatalog>)
      if (rows) drop_unplaceable_tiles(*rows, kind_sources, resources.tilesets);
    load_catalog(catalog, folder / std::string(kind), rows ? static_cast<const Value&>(*rows) : no_rows,
                 kind_sources);
    if (catalog.info().categorized) catalog.categories = Categories::load(tree.get(Value(category_key(kind))));
  });
}

// Moves every catalog of `from` into `to`, leaving the rest of `to` as it was.
void move_catalogs(Resources& to, Resources& from) {
  std::apply([&](const auto&... entry) { ((to.*entry.member = std::move(from.*entry.member)), ...); },
             Resources::catalog_table());
}

}  // namespace

Resources::Resources() { load_standard_resources(); }

std::optional<StagedCatalogs> stage_catalogs(const fs::path& proj_dir, int version) noexcept {
  try {
    StagedCatalogs staged{proj_dir / "resources", version, Resources(), {}};
    staged.log = hold_log_lines([&] {
      SourceMap sources;
      Value tree = load_resources(staged.folder, version, &sources);
      restore_catalogs(staged.catalogs, staged.folder, tree, sources, std::nullopt);
    });
    return staged;
  } catch (...) {
    return std::nullopt;
  }
}

void Resources::load(const fs::path& proj_dir, int version, const std::optional<std::vector<std::string>>& specific) {
  const auto start = std::chrono::steady_clock::now();
  const fs::path folder = proj_dir / "resources";
  const ResourceSeams& seams = resource_seams();
  const auto load_custom_sprites = [&] {
    if (seams.custom_sprite_loader) seams.custom_sprite_loader(get_sprites(folder, "custom_sprites"));
    if (fs::is_directory(folder / "custom_sprites" / "platforms"))
      for (auto& [name, path] : get_sprites(folder / "custom_sprites", "platforms")) platforms[name] = path;
  };
  std::optional<StagedCatalogs> staged;
  if (!specific && seams.project_prefetch) staged = seams.project_prefetch->take_catalogs(folder, version);
  if (staged) {
    // Restored ahead: what the restoring wrote is written now, where the
    // reading below would have written it.
    main_folder = folder;
    load_custom_sprites();
    write_held_log_lines(staged->log);
    move_catalogs(*this, staged->catalogs);
  } else {
    // Read first: a folder that cannot be read leaves everything as it was.
    SourceMap sources;
    Value tree = load_resources(folder, version, &sources);
    main_folder = folder;
    load_custom_sprites();
    restore_catalogs(*this, folder, tree, sources, specific);
  }

  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  QV_INFO("Total Time Taken for Resources: {} ms", elapsed);
  load_components();
}

void Resources::load_components() {
  const std::optional<fs::path> folder = get_custom_components_path();
  if (!folder) {
    loaded_custom_components_path.reset();
    return;
  }
  const fs::path entry = *folder / "__init__.py";
  if (!fs::exists(entry)) {
    loaded_custom_components_path.reset();
    return;
  }
  if (entry == loaded_custom_components_path) return;
  const auto& runner = resource_seams().component_module_runner;
  if (!runner) {
    QV_WARNING("No script runner installed; custom components at {} not loaded", entry.string());
    return;
  }
  std::puts("Importing Custom Components");
  std::fflush(stdout);
  try {
    runner(entry);
  } catch (const std::exception& error) {
    QV_ERROR("Failed to import custom components: {}", error.what());
    throw CustomComponentsException(fmt::format("Failed to import custom components: {}", error.what()));
  }
  // Remembered only once the module has run: after a failure, loading the
  // project again (with the module fixed) runs it again.
  loaded_custom_components_path = entry;
}

std::optional<fs::path> Resources::get_custom_components_path() const {
  if (!main_folder) return std::nullopt;
  return *main_folder / "custom_components";
}

std::vector<std::pair<std::string, std::string>> Resources::get_platform_types() const {
  std::set<std::string> names;
  for (const auto& [name, path] : platforms) names.insert(name.substr(0, name.find('-')));
  std::vector<std::pair<std::string, std::string>> types;
  types.reserve(names.size());
  for (const std::string& name : names) types.emplace_back(name, name + "-Melee");
  return types;
}

SpritePaths Resources::get_sprites(const fs::path& home, const fs::path& sub) {
  SpritePaths sprites;
  const fs::path root = home / sub;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return sprites;
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().filename().string().ends_with(".png")) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::string name = file.filename().string();
    sprites[name.substr(0, name.size() - 4)] = file;
  }
  return sprites;
}

void Resources::load_standard_resources() { platforms = get_sprites("resources", "platforms"); }

void Resources::clear() {
  for_each_catalog([](std::string_view kind, auto& catalog) {
    catalog = std::remove_cvref_t<decltype(catalog)>(kind);
  });
}

Value Resources::save_as_data(const std::vector<std::string>& kinds) const {
  ValueDict out;
  for_each_catalog([&](std::string_view kind, const auto& catalog) {
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) return;
    out.entries.emplace_back(Value(kind), Value(catalog.save()));
    if (catalog.info().categorized)
      out.entries.emplace_back(Value(category_key(kind)), catalog.categories.save());
  });
  return Value(std::move(out));
}

Resources& resources() {
  static Resources instance;
  return instance;
}

void reset_resources() { resources() = Resources(); }

}  // namespace qv
