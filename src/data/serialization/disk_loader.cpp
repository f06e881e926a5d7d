/*
 * Reads a project's database and resources from disk into one dict of key to rows, with category
 * entries beside their catalogs. load_database and load_resources check the version, let the
 * loader for it read the files, then migrate the result step by step to the current version.
 * Underneath, _json_load chooses between a chunk folder and a single file, and read_json_value
 * asks a prefetch before going to the disk. When a source map is passed, each catalog also records
 * which file its rows came from, so that a row index can be traced back.
 */
#include "data/serialization/disk_loader.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "data/resources/resource_seams.h"
#include "data/serialization/catalog_keys.h"
#include "data/serialization/project_data_error.h"
#include "data/serialization/project_prefetch.h"
#include "data/serialization/serialization_version.h"
#include "utilities/errors.h"
#include "utilities/file_utils.h"
#include "utilities/json_reader.h"
#include "utilities/json_value.h"
#include "utilities/logging.h"
#include "utilities/order_keys.h"

namespace qv {

namespace fs = std::filesystem;

namespace {

// A chunk file the order list does not name comes after every listed one.
constexpr std::size_t UNLISTED_POSITION = 99999;

Value read_json_value(const fs::path& path) {
  // A prefetch's own worker reads through that prefetch, never through the
  // seam, which the main thread may be setting meanwhile.
  ProjectPrefetch* prefetch = ProjectPrefetch::on_this_thread();
  if (!prefetch) prefetch = resource_seams().project_prefetch.get();
  // A prefetch that gives no value for this path is no error; the file is then read directly.
  if (prefetch)
    if (std::optional<Value> value = prefetch->take(path)) return std::move(*value);
  return load_json_value(path);
}

// Joins the records of all chunk files into one list. The directory iterator gives entries in no
// particular order, so names are gathered first and ranked only after the loop, when the order
// list is sure to have been read if there is one.
Value read_chunk_folder(const fs::path& folder, std::string_view skip_file, RowSources* sources) {
  std::vector<std::string> order;
  std::vector<std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name == ".orderkeys") {
      order = parse_order_keys_file(entry.path());
    } else if (name.ends_with(".json") && name != skip_file && !entry.is_directory()) {
      files.push_back(name);
    }
  }
  // The position of each file's name in the order list (first occurrence),
  // then the name itself, so unlisted files follow in a fixed order.
  auto position = [&order](const std::string& file) {
    const std::string stem = rchop(file, ".json");
    const auto it = std::find(order.begin(), order.end(), stem);
    return it == order.end() ? UNLISTED_POSITION : static_cast<std::size_t>(it - order.begin());
  };
  std::vector<std::pair<std::size_t, std::string>> ranked;
  ranked.reserve(files.size());
  // std::move is only a cast here: the string is moved inside emplace_back, after position(file)
  // has already read it.
  for (std::string& file : files) ranked.emplace_back(position(file), std::move(file));
  // Pairs compare by rank, then by name. With the order list b, a and the files a, b, c, d, the
  // ranks are 1, 0, 99999 and 99999, which gives b, a, c, d.
  std::sort(ranked.begin(), ranked.end());

  ValueList joined;
  for (const auto& [rank, file] : ranked) {
    const fs::path path = folder / file;
    Value chunk = read_json_value(path);
    if (!chunk.is_list())
      throw ProjectDataError(fmt::format("{}: a chunk file must hold a JSON array of records, found {}",
                                         path.string(), kind_name(chunk.kind())));
    // Must come before the records are appended, as the current length is the index of this file's
    // first row. Files of 2 and 3 records start at rows 0 and 2.
    if (sources) sources->add(joined.items.size(), path);
    for (Value& record : chunk.items()) joined.items.push_back(std::move(record));
  }
  return Value(std::move(joined));
}

std::string missing_data_message(const fs::path& data_dir, std::string_view key) {
  return fmt::format(
      "Data directory {} does not exist!\n"
      "Please do the following steps:\n"
      "\n"
      "1. Navigate to the `di-duder/default.qvproj/game_data` folder.\n"
      "2. Copy the missing file: `{}.json`.\n"
      "3. Navigate to `your_project.qvproj/game_data` folder.\n"
      "4. Paste the missing file.",
      (data_dir / std::string(key)).string(), key);
}

std::string missing_resource_message(const fs::path& resource_dir, std::string_view kind) {
  return fmt::format(
      "Resource directory {} does not exist!\n"
      "Please do the following steps:\n"
      "\n"
      "1. Navigate to the `di-duder/default.qvproj/resources` folder.\n"
      "2. Copy the missing folder: `{}`.\n"
      "3. Navigate to `your_project.qvproj/resources folder`.\n"
      "4. Paste the missing folder.",
      (resource_dir / std::string(kind)).string(), kind);
}

// Lets through 0 up to CURRENT_SERIALIZATION_VERSION, so data of a newer format is refused before
// any of its files is read.
void check_version(int version) {
  if (version < 0) throw ProjectDataError(fmt::format("Unsupported serialization version {}", version));
  if (version > CURRENT_SERIALIZATION_VERSION)
    throw ProjectDataError(fmt::format(
        "Serialization version {} is newer than the version {} this engine reads; update the engine",
        version, CURRENT_SERIALIZATION_VERSION));
}

// Falls back to the nearest older loader when a version has none of its own. As find_loader knows
// only version 0, every version that passes check_version is read by Loader0.
const LoaderBase& loader_for(int version) {
  for (int v = version; v >= 0; --v)
    if (const LoaderBase* loader = find_loader(v)) return *loader;
  throw ProjectDataError(fmt::format("Unsupported serialization version {}", version));
}

// A kind's rows must be a list; anything else would silently empty it.
void check_rows(const Value& rows, const fs::path& file) {
  if (!rows.is_list())
    throw ProjectDataError(
        fmt::format("{}: expected a JSON array of records, found {}", file.string(), kind_name(rows.kind())));
}

}  // namespace

void RowSources::add(std::size_t first_row, fs::path file) { files_.emplace_back(first_row, std::move(file)); }

// Relies on files having been added in ascending order of first row. With first rows 0, 2 and 2,
// where the second file is empty, row 3 gives the third file and index 1 within it. The end of the
// last file is not known here, so a row past it still names that file.
std::optional<std::pair<fs::path, std::size_t>> RowSources::locate(std::size_t row) const {
  // The last file whose first row is at or before `row`.
  auto it = std::upper_bound(files_.begin(), files_.end(), row,
                             [](std::size_t r, const auto& entry) { return r < entry.first; });
  if (it == files_.begin()) return std::nullopt;
  --it;
  return std::pair{it->second, row - it->first};
}

const LoaderBase* find_loader(int version) {
  static const Loader0 loader0;
  return version == 0 ? &loader0 : nullptr;
}

const MigratorBase* find_migrator(int) { return nullptr; }

Value migrate_db(Value data, int version) {
  const MigratorBase* migrator = find_migrator(version);
  if (!migrator)
    throw ProjectDataError(fmt::format("Migration to next version from {} not implemented", version));
  return migrator->migrate_database(std::move(data));
}

Value migrate_resources(Value resources, const fs::path& data_dir, int version) {
  const MigratorBase* migrator = find_migrator(version);
  if (!migrator)
    throw ProjectDataError(fmt::format("Migration to next version from {} not implemented", version));
  return migrator->migrate_resources(std::move(resources), data_dir);
}

Value load_database(const fs::path& data_dir, int version, SourceMap* sources) {
  check_version(version);
  Value data = loader_for(version).load_database(data_dir, sources);
  // Each step takes the data from version v to v + 1, and data already at the current version
  // skips the loop. A step without a migrator throws, so data is never returned half migrated.
  for (int v = version; v < CURRENT_SERIALIZATION_VERSION; ++v) data = migrate_db(std::move(data), v);
  return data;
}

Value load_resources(const fs::path& data_dir, int version, SourceMap* sources) {
  check_version(version);
  Value data = loader_for(version).load_resources(data_dir, sources);
  for (int v = version; v < CURRENT_SERIALIZATION_VERSION; ++v)
    data = migrate_resources(std::move(data), data_dir, v);
  return data;
}

// Gives the records under a key from its folder or, failing that, its file; nullopt means that
// neither exists, and the caller decides whether that is an error. skip_file matters only for the
// folder, where it names a JSON file that holds no records.
std::optional<Value> _json_load(const fs::path& data_dir, std::string_view key, std::string_view skip_file,
                                RowSources* sources) {
  const fs::path folder = data_dir / std::string(key);
  const fs::path file = data_dir / (std::string(key) + ".json");
  if (fs::is_directory(folder)) {
    if (fs::exists(file))
      QV_WARNING("{} is ignored: the folder {} beside it holds the records", file.string(), folder.string());
    return read_chunk_folder(folder, skip_file, sources);
  }
  if (fs::exists(file)) {
    // A single file holds all the rows, so its first row is 0.
    if (sources) sources->add(0, file);
    return read_json_value(file);
  }
  QV_WARNING("{} does not exist!", file.string());
  return std::nullopt;
}

Value _load_as_dict(const fs::path& data_dir, SourceMap* sources) {
  ValueDict tree;
  tree.entries.reserve(DATABASE_KEYS.size() * 2);
  for (const std::string_view key : DATABASE_KEYS) {
    std::optional<Value> data = _json_load(data_dir, key, {}, sources ? &(*sources)[std::string(key)] : nullptr);
    // A file holding JSON null counts as missing too, while an empty list is accepted as an empty
    // catalog.
    if (!data || data->is_none()) throw FileNotFoundError(missing_data_message(data_dir, key));
    tree.entries.emplace_back(Value(key), std::move(*data));
    const std::string category_key = std::string(key) + std::string(CATEGORY_SUFFIX);
    // Categories are optional. Testing for the file first avoids the warning that _json_load would
    // log for each catalog without them.
    if (fs::exists(data_dir / (category_key + ".json"))) {
      if (std::optional<Value> categories = _json_load(data_dir, category_key))
        tree.entries.emplace_back(Value(category_key), std::move(*categories));
    }
  }
  return Value(std::move(tree));
}

// Reads a resource kind from its manifest, or from the loose JSON files in its folder when there
// is none. Unlike a database catalog, a kind without records gives an empty list and a warning
// instead of an exception.
Value _load_manifest_or_prefabs(const fs::path& resource_dir, std::string_view key, RowSources* sources) {
  const std::string kind(key);
  const fs::path manifest = resource_dir / kind / (kind + ".json");
  if (fs::exists(manifest)) {
    Value rows = read_json_value(manifest);
    check_rows(rows, manifest);
    if (sources) sources->add(0, manifest);
    return rows;
  }
  // Without a manifest the kind's folder is read as a chunk folder; its own
  // category file lies in it too and is no record file.
  const std::string category_file = kind + std::string(CATEGORY_SUFFIX) + ".json";
  std::optional<Value> data = _json_load(resource_dir, key, category_file, sources);
  if (!data || data->items().empty()) {
    QV_WARNING("{} does not exist and its folder holds no record files: no {} loaded", manifest.string(), kind);
    return Value::list();
  }
  return std::move(*data);
}

Value Loader0::load_database(const fs::path& data_dir, SourceMap* sources) const {
  return _load_as_dict(data_dir, sources);
}

Value Loader0::load_resources(const fs::path& resource_dir, SourceMap* sources) const {
  ValueDict tree;
  tree.entries.reserve(RESOURCE_KINDS.size() * 2);
  for (const std::string_view key : RESOURCE_KINDS) {
    const std::string kind(key);
    const fs::path kind_dir = resource_dir / kind;
    if (!fs::is_directory(kind_dir)) throw FileNotFoundError(missing_resource_message(resource_dir, kind));
    Value data;
    RowSources* rows_sources = sources ? &(*sources)[kind] : nullptr;
    // These two kinds keep their records one level deeper, as a file or chunk folder inside the
    // kind's folder, and do not use a manifest.
    if (kind == "combat_palettes" || kind == "tilemaps") {
      const std::string data_key = kind == "tilemaps" ? "tilemap_data" : "palette_data";
      std::optional<Value> rows = _json_load(kind_dir, data_key, {}, rows_sources);
      // Only the single file can fail this check, since a chunk folder always comes back as a
      // list; that is why the error can name the .json path.
      if (rows) check_rows(*rows, kind_dir / (data_key + ".json"));
      data = rows ? std::move(*rows) : Value::list();
    } else {
      data = _load_manifest_or_prefabs(resource_dir, kind, rows_sources);
    }
    // The kind is entered even when its list is empty, so the result has an entry for each of
    // RESOURCE_KINDS.
    tree.entries.emplace_back(Value(kind), std::move(data));
    const std::string category_key = kind + std::string(CATEGORY_SUFFIX);
    // Category files lie inside the kind's own folder, not beside it as in the database; one for
    // tilemaps is not read.
    if (kind != "tilemaps" && fs::exists(kind_dir / (category_key + ".json"))) {
      if (std::optional<Value> categories = _json_load(kind_dir, category_key))
        tree.entries.emplace_back(Value(category_key), std::move(*categories));
    }
  }
  return Value(std::move(tree));
}

}  // namespace qv
