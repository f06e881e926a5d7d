#pragma once
// Writing a project's resources, for the editor (the engine only reads):
// each kind's manifest and category file, the palette and tilemap data
// folders, the asset files copied to the names derived from each record's
// nid, the sheets the editor holds in memory, and the loose folders; the
// autosave copy of a resources folder; and the listing and removal of files
// that no record uses.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/serialization/chunked_save_preference.h"

namespace qv {

class Resources;
struct CombatAnimation;
struct EffectAnimation;

// Takes whole percentages.
using ProgressFn = std::function<void(int percent)>;

// Kind to the files of its folder that no record uses.
using UnusedFiles = std::map<std::string, std::vector<std::filesystem::path>>;

// Writes proj_dir/resources: all kinds, or only the `specific` ones (the
// loose folders only with all kinds); the palettes and tilemaps as chunk
// folders when the preference's "save_chunks" is on. Each record's files
// are copied to their nid names and the record points at the copies. True
// on success; false, with the error logged, when the file system refused a
// write or a record's file was missing (the rest is written).
bool serialize_resources(Resources& resources, const std::filesystem::path& proj_dir,
                         const std::optional<std::vector<std::string>>& specific = std::nullopt,
                         const ProgressFn& progress = {},
                         const ChunkedSavePreference& preference = ChunkedSavePreference::none());

// Copies proj_dir/resources into autosave_dir/resources, skipping files
// whose copy already holds the same bytes; files only in the copy stay.
void autosave_resources(const std::filesystem::path& proj_dir, const std::filesystem::path& autosave_dir,
                        const ProgressFn& progress = {});

// For each kind whose folder exists, the files in it that no record uses;
// empty when proj_dir or its "resources" folder is missing.
UnusedFiles get_unused_files(const Resources& resources, const std::filesystem::path& proj_dir);

// Deletes the listed files kind by kind; a kind that fails is logged and
// the others are still cleaned. False when any kind failed.
bool clean_unused_files(const UnusedFiles& bad_files);

// The sheets of a battle animation, written into the folder `loc` under
// their file names ("<combat anim>-<weapon anim>.png", "<effect>.png"):
// with `temp`, a sheet the editor holds in memory is written as it is (the
// record keeps its path); a record without a path writes its sheet held in
// memory and takes the new path, or, holding none, is logged as "Could not
// find pixmap to save for ..."; a record whose file lies elsewhere has it
// copied there and takes the new path. False when a sheet could not be
// found or written.
bool save_image(const std::filesystem::path& loc, CombatAnimation& combat_anim, bool temp = false);
bool save_image(const std::filesystem::path& loc, EffectAnimation& effect_anim, bool temp = false);

}  // namespace qv
