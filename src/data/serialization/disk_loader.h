#pragma once
// Reading a project's "game_data" and "resources" folders into trees of
// plain values (dicts, lists, texts, numbers, flags, nothing), in the
// version the folder was written in, migrated to the current version.
//
// The database tree is a dict from database key (and "<key>.category") to
// the key's stored value; the resource tree a dict from resource kind (and
// "<kind>.category") to the kind's manifest rows. Nothing here builds
// records or reads images or sounds.

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "utilities/value.h"

namespace qv {

// A reader of one folder format version.
class LoaderBase {
 public:
  virtual ~LoaderBase() = default;
  virtual Value load_database(const std::filesystem::path& data_dir) const = 0;
  virtual Value load_resources(const std::filesystem::path& resource_dir) const = 0;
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
  Value load_database(const std::filesystem::path& data_dir) const override;
  Value load_resources(const std::filesystem::path& resource_dir) const override;
};

// The reader registered for a version, or null (the LOADERS table).
const LoaderBase* find_loader(int version);
// The migrator from a version to the next, or null (the MIGRATORS table).
const MigratorBase* find_migrator(int version);

// Reads a "game_data" or "resources" folder written in `version`. A
// negative version throws ProjectDataError "Unsupported serialization
// version {}"; a version newer than the current one is refused as well,
// since an older reader would misread it.
Value load_database(const std::filesystem::path& data_dir, int version);
Value load_resources(const std::filesystem::path& data_dir, int version);

// One migration step from `version`; a version without a migrator throws
// ProjectDataError "Migration to next version from {} not implemented".
Value migrate_db(Value data, int version);
Value migrate_resources(Value resources, const std::filesystem::path& data_dir, int version);

// The reading rule for one key: the chunk folder <data_dir>/<key>/ when it
// exists (its ".json" files joined in ".orderkeys" order, files the order
// lacks after the listed ones in name order), else the file
// <data_dir>/<key>.json, else nothing with the warning "%s does not exist!".
// A chunk file that does not hold a JSON array throws ProjectDataError
// naming it. `skip_file`, when given, names one file of the folder that is
// not a record file.
std::optional<Value> _json_load(const std::filesystem::path& data_dir, std::string_view key,
                                std::string_view skip_file = {});

// The whole database folder, in database key order, with category files.
Value _load_as_dict(const std::filesystem::path& data_dir);

// One resource kind: its manifest when present, else its folder's record
// files (never its own category file).
Value _load_manifest_or_prefabs(const std::filesystem::path& resource_dir, std::string_view key);

}  // namespace qv
