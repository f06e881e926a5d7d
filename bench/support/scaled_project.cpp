/*
 * Builds an enlarged project on disk: the source folder is copied whole, then the copy's JSON
 * files are rewritten in place, so the source is only read. Database records multiply under new
 * nids, and a generated map is added beside the existing ones. Each step runs only when its option
 * asks for more than the plain copy.
 */
#include "support/scaled_project.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <string>

#include "utilities/file_utils.h"

namespace qv::bench {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// A list of records keyed by "nid" gets factor-1 renamed copies of each.
void scale_records(const fs::path& file, int factor) {
  Json records = load_json(file);
  if (!records.is_array() || records.empty() || !records.front().is_object() || !records.front().contains("nid"))
    return;
  // Taken before the loop because the array grows inside it; copies are thus made of the originals
  // alone. With 2 records and factor 3, the file ends with 6.
  const std::size_t original = records.size();
  for (int copy = 1; copy < factor; ++copy)
    for (std::size_t i = 0; i < original; ++i) {
      Json record = records[i];
      record["nid"] = fmt::format("{}_copy{}", record["nid"].get<std::string>(), copy);
      records.push_back(std::move(record));
    }
  save_json(file, records);
}

void add_tilemap(const fs::path& project, int side) {
  const fs::path folder = project / "resources" / "tilemaps" / "tilemap_data";
  Json maps = load_json(folder / "chapter_1.json");
  Json map = maps.at(0);
  map["nid"] = "generated_map";
  map["size"] = Json::array({side, side});
  const std::string tileset = map["tilesets"].at(0).get<std::string>();
  static const char* const terrains[] = {"Plains", "Forest", "Mountain", "Peak", "Sea", "Wall"};
  Json terrain = Json::object();
  Json sprites = Json::object();
  // Appended directly: the object's own insert searches every key first.
  auto& terrain_entries = terrain.get_ref<Json::object_t&>();
  // Skipping the search is sound because each x,y key occurs once.
  auto& sprite_entries = sprites.get_ref<Json::object_t&>();
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const std::string key = fmt::format("{},{}", x, y);
      // One step right moves one terrain on (7 % 6 = 1), one step down moves three: cell 1,0 is
      // Forest and 0,1 is Peak.
      terrain_entries.emplace_back(key, terrains[(x * 7 + y * 3) % 6]);
      sprite_entries.emplace_back(key, Json::array({tileset, Json::array({x % 8, y % 8})}));
    }
  Json layer = map["layers"].at(0);
  layer["terrain_grid"] = std::move(terrain);
  layer["sprite_grid"] = std::move(sprites);
  map["layers"] = Json::array({std::move(layer)});
  save_json(folder / "generated_map.json", Json::array({std::move(map)}));
}

}  // namespace

void write_scaled_project(const fs::path& source, const fs::path& target, const ScaleOptions& options) {
  // Clearing first matters: the copy below has no overwrite option and fails on a file already
  // there.
  fs::remove_all(target);
  fs::create_directories(target.parent_path());
  fs::copy(source, target, fs::copy_options::recursive);
  if (options.database_factor > 1)
    for (const fs::directory_entry& entry : fs::directory_iterator(target / "game_data"))
      if (entry.path().extension() == ".json") scale_records(entry.path(), options.database_factor);
  if (options.tilemap_side > 0) add_tilemap(target, options.tilemap_side);
}

}  // namespace qv::bench
