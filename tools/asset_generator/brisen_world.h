#pragma once
// The overworld of Brisen as a grid of tile letters (the legend of the
// demo's tileset): shared by the tilemap it becomes and by the engine's
// minimap picture of it, so the two always agree.

#include <filesystem>
#include <string>
#include <vector>

namespace qv::tools {

// 30 x 20 rows: a sea border two tiles wide ('S'), woods ('f') scattered
// over the plains ('.') and hills ('M') around the pass. Roads and node
// sites are left as plains: the overworld draws them as sprites once the
// story reveals them.
std::vector<std::string> brisen_world_rows();

// "BrisenMinimap" in `assets_dir`/sprites: a 64 x 56 picture whose top 13
// rows are a title band and whose 64 x 43 area below shows the world,
// its corners transparent in the colour key (128, 160, 128).
void generate_world_minimap(const std::filesystem::path& assets_dir);

}  // namespace qv::tools
