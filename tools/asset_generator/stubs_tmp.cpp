/*
 * Supplies empty bodies for the asset generators, so each can be called and linked but does
 * nothing: the paths are left unnamed and no output is written.
 */
#include "asset_generator/generators.h"
namespace qv::tools {
void generate_icons(const std::filesystem::path&) {}
void generate_portraits(const std::filesystem::path&) {}
void generate_map_sprites(const std::filesystem::path&) {}
void generate_panoramas(const std::filesystem::path&) {}
void generate_map_icons(const std::filesystem::path&) {}
void generate_map_animations(const std::filesystem::path&) {}
void generate_terrain(const std::filesystem::path&) {}
void generate_combat(const std::filesystem::path&) {}
void generate_sounds(const std::filesystem::path&, const std::filesystem::path&) {}
}
