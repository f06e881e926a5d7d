#pragma once
// Writing the resources into a project's "resources" folder: each kind's
// manifest and category file, the palette and tilemap data folders, the
// asset files copied to the names derived from each record's nid, and the
// loose folders; the autosave copy of a resources folder; and the listing
// and removal of files that no record uses. Serves the project editor.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class Resources;

// Takes whole percentages.
using ProgressFn = std::function<void(int percent)>;

// Writes proj_dir/resources: all kinds, or only the `specific` ones (the
// loose folders only with all kinds). The palettes and tilemaps are chunk
// folders when the "save_chunks" preference is on. Gives true on success;
// false, with the error logged, when the file system refused a write or a
// record's asset file was missing (the rest is still written).
bool save_resources(Resources& resources, const std::filesystem::path& proj_dir,
                    const std::optional<std::vector<std::string>>& specific = std::nullopt,
                    const ProgressFn& progress = {});

// Copies proj_dir/resources into autosave_dir/resources, skipping files
// whose copy already holds the same bytes. Files only in the copy stay.
void autosave(const std::filesystem::path& proj_dir, const std::filesystem::path& autosave_dir,
              const ProgressFn& progress = {});

using UnusedFiles = std::map<std::string, std::vector<std::filesystem::path>>;

// For each kind whose folder exists, the files in it that no record uses;
// empty when proj_dir or its "resources" folder is missing.
UnusedFiles get_unused_files(const Resources& resources, const std::filesystem::path& proj_dir);

// Deletes the listed files kind by kind; a kind that fails is logged and
// the others are still cleaned. Gives false when any kind failed.
bool clean(const UnusedFiles& bad_files);

}  // namespace qv
