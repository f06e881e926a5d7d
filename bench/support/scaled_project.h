#pragma once
// Makes bigger copies of a project folder for load benchmarks, so nothing
// large is kept in the repository.

#include <filesystem>

namespace qv::bench {

struct ScaleOptions {
  // Every keyed record of game_data is written this many times (copies get
  // the nid suffix "_copy<k>").
  int database_factor = 1;
  // When above zero, a square tilemap of this side is added, every cell
  // with a terrain and a tile.
  int tilemap_side = 0;
};

// Copies `source` to `target` (replacing it) and scales it as asked.
void write_scaled_project(const std::filesystem::path& source, const std::filesystem::path& target,
                          const ScaleOptions& options);

}  // namespace qv::bench
