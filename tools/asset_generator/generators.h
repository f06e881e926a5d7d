#pragma once
// The generators, one per family of generated files. Each writes its files
// below the folder it is given and is deterministic: the same program run
// twice writes the same bytes.

#include <filesystem>

namespace qv::tools {

class Canvas;
struct Rgba;

// The engine's own files: assets/sprites, assets/favicon.ico,
// assets/resources/platforms.
void generate_engine_sprites(const std::filesystem::path& assets_dir);
void generate_engine_hud_sprites(const std::filesystem::path& assets_dir);
void generate_forecast_sprites(const std::filesystem::path& assets_dir);
void generate_particle_sprites(const std::filesystem::path& assets_dir);
void generate_favicon(const std::filesystem::path& assets_dir);
void generate_platforms(const std::filesystem::path& assets_dir);

// The demo project's resources folder, one call per resource kind family.
void generate_fonts(const std::filesystem::path& resources_dir);
void generate_icons(const std::filesystem::path& resources_dir);
void generate_portraits(const std::filesystem::path& resources_dir);
// The shopkeepers of the shop and repair shop screens, 96x80 on a clear
// background.
Canvas armory_keeper_portrait();
// A generic unit's face, drawn as the cast's portraits are: 96x80 on the
// colour key, dressed in `cloth`, with a hair style (0 short, 1 long,
// 2 spiky, 3 hood, 4 helmet).
Canvas generic_face(Rgba cloth, int hair_style);
// A face's head halved to 32x32: the chibi of the portrait sheets.
Canvas chibi_of(const Canvas& face);
Canvas repair_keeper_portrait();
void generate_map_sprites(const std::filesystem::path& resources_dir);
void generate_panoramas(const std::filesystem::path& resources_dir);
void generate_map_icons(const std::filesystem::path& resources_dir);
void generate_map_animations(const std::filesystem::path& resources_dir);
void generate_terrain(const std::filesystem::path& resources_dir);
void generate_combat(const std::filesystem::path& resources_dir);
void generate_custom_sprites(const std::filesystem::path& resources_dir);
void generate_sounds(const std::filesystem::path& resources_dir,
                     const std::filesystem::path& scratch_dir);

// The test fixtures' font folder `fixtures_dir`/fonts.
void generate_fixture_fonts(const std::filesystem::path& fixtures_dir);

// Developer preview of the font sheets, written to `out_path`.
void generate_font_preview(const std::filesystem::path& resources_dir,
                           const std::filesystem::path& out_path);

// Developer preview: every PNG below `folder`, enlarged, on one picture.
void generate_contact_sheet(const std::filesystem::path& folder,
                            const std::filesystem::path& out_path, int scale);

// Developer preview: the title screen pieces put together.
void generate_title_preview(const std::filesystem::path& root, const std::filesystem::path& out_path);

}  // namespace qv::tools
