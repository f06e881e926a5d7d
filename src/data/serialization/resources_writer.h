#pragma once
// The types of the resources' writing operations (Resources::save,
// autosave, get_unused_files and clean, written in resources_writer.cpp):
// each kind's manifest and category file, the palette and tilemap data
// folders, the asset files copied to the names derived from each record's
// nid, and the loose folders; the autosave copy of a resources folder; and
// the listing and removal of files that no record uses. Serves the project
// editor; the engine only reads.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qv {

// Takes whole percentages.
using ProgressFn = std::function<void(int percent)>;

// Kind to the files of its folder that no record uses.
using UnusedFiles = std::map<std::string, std::vector<std::filesystem::path>>;

}  // namespace qv
