#pragma once
// Reading a project's "game_data" and "resources" folders into trees of
// plain values (dicts, lists, texts, numbers, flags, nothing), in the
// version the folder was written in, migrated to the current version.
//
// The database tree is a dict from database key (and "<key>.category") to
// the key's stored value; the resource tree a dict from resource kind (and
// "<kind>.category") to the kind's manifest rows. Nothing here builds
// records or reads images or sounds.

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "utilities/value.h"

namespace qv {

// The files the rows of one key's joined list came from, so an error about
// a row can name the file that holds it.
class RowSources {
 public:
  // The rows from `first_row` on (up to the next file's) come from `file`.
  void add(std::size_t first_row, std::filesystem::path file);
  // The file that holds row `row` and the row's place inside that file, or
  // nothing when no file was recorded.
  std::optional<std::pair<std::filesystem::path, std::size_t>> locate(std::size_t row) const;
  bool empty() const { return files_.empty(); }

 private:
  std::vector<std::pair<std::size_t, std::filesystem::path>> files_;
};

// The sources of every key (and "<key>.category") of a loaded tree.
using SourceMap = std::map<std::string, RowSources, std::less<>>;

// A reader of one folder format version.
class LoaderBase {
 public:
  virtual ~LoaderBase() = default;
  // `sources`, when given, learns where the rows of each key came from.
  virtual Value load_database(const std::filesystem::path& data_dir, SourceMap* sources = nullptr) const = 0;
  virtual Value load_resources(const std::filesystem::path& resource_dir, SourceMap* sources = nullptr) const = 0;
};

// Lifts trees of one version to the next.
class MigratorBase {
 public:
  virtual ~MigratorBase() = default;
  virtual Value migrate_database(Value db_dict) const = 0;
  virtual Value migrate_resources(Value resource_dict, const std::filesystem::path& data_dir) const = 0;
};

// The reader of version 0.
class Loader0 : public LoaderBase {
 public:
  Value load_database(const std::filesystem::path& data_dir, SourceMap* sources = nullptr) const override;
  Value load_resources(const std::filesystem::path& resource_dir, SourceMap* sources = nullptr) const override;
};

// The reader registered for a version, or null (the LOADERS table).
const LoaderBase* find_loader(int version);
// The migrator from a version to the next, or null (the MIGRATORS table).
const MigratorBase* find_migrator(int version);

// Reads a "game_data" or "resources" folder written in `version`. A
// negative version throws ProjectDataError "Unsupported serialization
// version {}"; a version newer than the current one is refused as well,
// since an older reader would misread it.
Value load_database(const std::filesystem::path& data_dir, int version, SourceMap* sources = nullptr);
Value load_resources(const std::filesystem::path& data_dir, int version, SourceMap* sources = nullptr);

// One migration step from `version`; a version without a migrator throws
// ProjectDataError "Migration to next version from {} not implemented".
Value migrate_db(Value data, int version);
Value migrate_resources(Value resources, const std::filesystem::path& data_dir, int version);

// The reading rule for one key: the chunk folder <data_dir>/<key>/ when it
// exists (its ".json" files joined in ".orderkeys" order, files the order
// lacks after the listed ones in name order), else the file
// <data_dir>/<key>.json, else nothing with the warning "%s does not exist!".
// A chunk file that does not hold a JSON array throws ProjectDataError
// naming it. A file of the key beside its chunk folder is ignored with a
// warning naming both. `skip_file`, when given, names one file of the
// folder that is not a record file. `sources`, when given, learns the files
// the rows came from.
std::optional<Value> _json_load(const std::filesystem::path& data_dir, std::string_view key,
                                std::string_view skip_file = {}, RowSources* sources = nullptr);

// The whole database folder, in database key order, with category files.
Value _load_as_dict(const std::filesystem::path& data_dir, SourceMap* sources = nullptr);

// One resource kind: its manifest when present, else its folder's record
// files (never its own category file). A manifest that is not a list is
// refused with ProjectDataError naming it; a kind with neither manifest
// nor record files is empty, with a warning naming the missing manifest.
Value _load_manifest_or_prefabs(const std::filesystem::path& resource_dir, std::string_view key,
                                RowSources* sources = nullptr);

}  // namespace qv
