#pragma once
// The file operations of a resource catalog: copying each record's asset
// files to the names derived from its nid, renaming a record with its
// files, listing the files of a kind's folder that no record uses, and
// removing them. Work on any catalog whose records offer `nid`,
// `set_full_path(base)` and `used_resources()` (ManifestCatalog), and whose
// catalog offers `filetype()` and `manifest()`.

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "utilities/logging.h"

namespace qv {

// Copies `old_path` to `new_path` (content and permission bits) unless the
// target already holds the same bytes. A missing source is logged
// ("<old> does not exist") and gives false; a refused copy throws
// std::filesystem::filesystem_error.
bool make_copy(const std::filesystem::path& old_path, const std::filesystem::path& new_path);

// Copies, or renames when the file system reports both paths as one file
// (a file system that ignores letter case): false when the source is
// missing.
bool copy_or_rename(const std::filesystem::path& old_path, const std::filesystem::path& new_path);

// Whether two files hold the same bytes.
bool same_content(const std::filesystem::path& a, const std::filesystem::path& b);

// Every entry of `loc` whose name has an ending (so no sub-folders such as
// "palette_data", nor ".orderkeys") and is not one of `valid_names`, as
// normalised full paths in name order. A missing folder gives nothing.
std::vector<std::filesystem::path> unused_files_in(const std::filesystem::path& loc,
                                                   const std::set<std::string>& valid_names);

// Deletes the files, logging "Removing <path>..." for each. Throws when the
// file system refuses.
void remove_files(const std::vector<std::filesystem::path>& bad_files);

namespace detail {
template <typename Record>
std::vector<std::optional<std::filesystem::path>> paths_of(const Record& record) {
  auto used = record.used_resources();
  return std::vector<std::optional<std::filesystem::path>>(used.begin(), used.end());
}

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);
}  // namespace detail

// The file paths of every record, empty entries left out.
template <typename Catalog>
std::set<std::filesystem::path> used_resources(const Catalog& catalog) {
  std::set<std::filesystem::path> out;
  for (const auto& record : catalog)
    for (const auto& path : detail::paths_of(record))
      if (path && !path->empty()) out.insert(*path);
  return out;
}

// Gives each record its base path in `loc` (loc/<nid><filetype>) and copies
// its files there from where they were. Every record is handled; gives false
// when a source file was missing (each is logged). A refused copy throws.
template <typename Catalog>
bool save_resources(Catalog& catalog, const std::filesystem::path& loc) {
  namespace fs = std::filesystem;
  bool all_found = true;
  for (auto& record : catalog) {
    const auto old_paths = detail::paths_of(record);
    record.set_full_path(loc / (record.nid + std::string(catalog.filetype())));
    const auto new_paths = detail::paths_of(record);
    for (std::size_t i = 0; i < old_paths.size() && i < new_paths.size(); ++i) {
      if (!old_paths[i] || old_paths[i]->empty() || !new_paths[i]) continue;
      if (fs::absolute(*old_paths[i]).lexically_normal() == fs::absolute(*new_paths[i]).lexically_normal()) {
        if (!fs::exists(*old_paths[i])) {
          QV_WARNING("{} does not exist", old_paths[i]->string());
          all_found = false;
        }
        continue;
      }
      if (!copy_or_rename(*old_paths[i], *new_paths[i])) all_found = false;
    }
  }
  return all_found;
}

// Renames a record and copies its files to the names of the new nid, in
// the folder of its first file. Copies under the old names stay until
// cleaned.
template <typename Catalog, typename Record>
void update_nid(Catalog& catalog, Record& record, const std::string& nid, bool set_nid = true) {
  namespace fs = std::filesystem;
  const auto old_paths = detail::paths_of(record);
  catalog.update_nid(record, nid, set_nid);
  const fs::path* first = nullptr;
  for (const auto& path : old_paths)
    if (path && !path->empty()) {
      first = &*path;
      break;
    }
  if (!first) return;
  record.set_full_path(first->parent_path() / (nid + std::string(catalog.filetype())));
  const auto new_paths = detail::paths_of(record);
  for (std::size_t i = 0; i < old_paths.size() && i < new_paths.size(); ++i) {
    if (!old_paths[i] || !new_paths[i] || !fs::exists(*old_paths[i])) continue;
    if (*old_paths[i] == *new_paths[i]) continue;
    copy_or_rename(*old_paths[i], *new_paths[i]);
  }
}

// The files of `loc` that no record of the catalog uses; the manifest, its
// category file and the `also_valid` names always count as used.
template <typename Catalog>
std::vector<std::filesystem::path> get_unused_files(const Catalog& catalog, const std::filesystem::path& loc,
                                                    const std::set<std::string>& also_valid = {}) {
  std::set<std::string> valid = also_valid;
  for (const auto& path : used_resources(catalog)) valid.insert(path.filename().string());
  const std::string manifest(catalog.manifest());
  valid.insert(manifest);
  const std::string stem = manifest.size() > 5 && manifest.ends_with(".json")
                               ? manifest.substr(0, manifest.size() - 5)
                               : manifest;
  valid.insert(stem + ".category.json");
  return unused_files_in(loc, valid);
}

}  // namespace qv
