// qv_asset_generator: writes the engine's own images (assets/) and the demo
// project's resources (demo.qvproj/resources/) from code.
//
//   qv_asset_generator <repository folder> [family ...]
//
// With no family every file is written; a family name ("engine", "fonts",
// "icons", "portraits", "map_sprites", "panoramas", "map_icons",
// "animations", "terrain", "combat", "sounds", "custom_sprites", "fixtures")
// limits the run to it; "fixtures" writes tests/fixtures/fonts.
// "preview" writes check pictures of the font sheets (and of every folder
// named after it) to the temporary folder instead.

#include "asset_generator/brisen_world.h"
#include "asset_generator/generators.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using namespace qv::tools;
  if (argc < 2) {
    std::cerr << "usage: qv_asset_generator <repository folder> [family ...]\n";
    return 2;
  }
  const fs::path root = fs::absolute(argv[1]);
  const std::set<std::string> only(argv + 2, argv + argc);
  const fs::path assets = root / "assets";
  const fs::path resources = root / "demo.qvproj" / "resources";
  const fs::path scratch = fs::temp_directory_path() / "qv_asset_generator";

  if (SDL_Init(0) != 0 || TTF_Init() != 0 || (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
    std::cerr << "SDL start failed: " << SDL_GetError() << "\n";
    return 1;
  }
  const std::vector<std::pair<std::string, std::function<void()>>> families = {
      {"engine", [&] {
         generate_engine_sprites(assets);
         generate_engine_hud_sprites(assets);
         generate_forecast_sprites(assets);
         generate_particle_sprites(assets);
         generate_favicon(assets);
         generate_platforms(assets);
         generate_world_minimap(assets);
       }},
      {"fonts", [&] { generate_fonts(resources); }},
      {"icons", [&] { generate_icons(resources); }},
      {"portraits", [&] { generate_portraits(resources); }},
      {"map_sprites", [&] { generate_map_sprites(resources); }},
      {"panoramas", [&] { generate_panoramas(resources); }},
      {"map_icons", [&] { generate_map_icons(resources); }},
      {"animations", [&] { generate_map_animations(resources); }},
      {"terrain", [&] { generate_terrain(resources); }},
      {"combat", [&] { generate_combat(resources); }},
      {"sounds", [&] { generate_sounds(resources, scratch); }},
      {"custom_sprites", [&] { generate_custom_sprites(resources); }},
      {"fixtures", [&] { generate_fixture_fonts(root / "tests" / "fixtures"); }},
  };
  if (only.count("preview")) {
    generate_font_preview(resources, scratch / "font_preview.png");
    generate_title_preview(root, scratch / "title_preview.png");
    std::cout << "preview: " << (scratch / "font_preview.png").string() << "\n";
    for (int i = 2; i < argc; ++i) {
      const fs::path folder = argv[i];
      if (!fs::is_directory(folder)) continue;
      const fs::path out = scratch / (folder.filename().string() + "_contact.png");
      generate_contact_sheet(folder, out, 2);
      std::cout << "preview: " << out.string() << "\n";
    }
    return 0;
  }
  int rc = 0;
  try {
    for (const auto& [name, run] : families)
      if (only.empty() || only.count(name)) run();
  } catch (const std::exception& e) {
    std::cerr << "generation failed: " << e.what() << "\n";
    rc = 1;
  }
  TTF_Quit();
  IMG_Quit();
  SDL_Quit();
  return rc;
}
