#pragma once
// The duel's backgrounds: the arena's and one for each family of terrain
// (the terrain data names them). Each is one 240×160 frame with the floor
// where the platforms stand (their tops at y 88).

#include <filesystem>
#include <string>
#include <vector>

namespace qv::tools {

// Writes the backgrounds into `panoramas_dir`; returns their nids.
std::vector<std::string> generate_battle_backgrounds(const std::filesystem::path& panoramas_dir);

}  // namespace qv::tools
