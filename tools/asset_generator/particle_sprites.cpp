// The particle images of the map weather and tile effects, the three
// full-screen tints, and the unit markers. Pixels left empty are exactly
// (0, 0, 0, 0): additive and multiplying blits ignore alpha, so any colour
// hidden under a transparent pixel would show. Sheets the engine cuts:
// snow three 8×8 frames stacked, fire six 3×2 frames stacked (the largest
// flame last).

#include <filesystem>
#include <string>

#include "asset_generator/canvas.h"
#include "asset_generator/generators.h"
#include "asset_generator/random_stream.h"

namespace qv::tools {

namespace fs = std::filesystem;

void generate_particle_sprites(const fs::path& assets_dir) {
  const fs::path dir = assets_dir / "sprites";
  auto save = [&](const std::string& name, const Canvas& c) { c.save_png(dir / (name + ".png")); };
  RandomStream rng(1407);

  // A raindrop falls 3 right for 12 down: a streak along that slope.
  Canvas rain(4, 12);
  for (int y = 0; y < 12; ++y) rain.set(3 - y / 4, y, rgb(168, 192, 232, 96 + y * 12));
  save("particle_raindrop", rain);

  Canvas snow(8, 24);
  snow.fill_circle(4, 4, 1, rgb(248, 248, 255));
  snow.fill_circle(4, 12, 2, rgb(240, 240, 255, 232));
  snow.hline(1, 6, 20, rgb(232, 240, 255, 200));
  snow.vline(4, 17, 22, rgb(232, 240, 255, 200));
  snow.set(4, 20, rgb(255, 255, 255));
  save("particle_snow", snow);

  Canvas sand(6, 3);
  for (int i = 0; i < 7; ++i) sand.set(rng.range(0, 5), rng.range(0, 2), rgb(216, 184, 120, 200));
  sand.set(2, 1, rgb(232, 200, 136));
  save("particle_sand", sand);

  // Six flames, small and red at the top of the sheet, large and yellow at
  // the bottom.
  Canvas fire(3, 12);
  const Rgba flames[6] = {rgb(160, 32, 16), rgb(200, 56, 16), rgb(232, 96, 24),
                          rgb(248, 144, 32), rgb(248, 192, 64), rgb(255, 232, 128)};
  for (int k = 0; k < 6; ++k) {
    fire.set(1, 2 * k, flames[k]);
    if (k >= 2) fire.set(1, 2 * k + 1, flames[k]);
    if (k >= 4) {
      fire.set(0, 2 * k + 1, flames[k - 1]);
      fire.set(2, 2 * k + 1, flames[k - 1]);
    }
  }
  save("particle_fire", fire);

  auto mote = [&](const std::string& name, Rgba core, Rgba glow) {
    Canvas c(5, 5);
    c.fill_circle(2, 2, 2, glow);
    c.fill_rect(1, 1, 3, 3, mix(glow, core, 0.5));
    c.set(2, 2, core);
    save(name, c);
  };
  mote("particle_light_mote", rgb(255, 255, 224), rgb(248, 240, 160, 120));
  mote("particle_dark_mote", rgb(24, 8, 40), rgb(56, 24, 72, 140));
  mote("particle_purple_mote", rgb(216, 144, 255), rgb(120, 48, 160));

  Canvas column(16, 4);
  column.fill_rect(0, 0, 16, 4, rgb(160, 224, 255, 120));
  column.hline(0, 15, 0, rgb(224, 248, 255, 200));
  save("particle_switch_tile", column);

  Canvas flower(8, 8);
  flower.fill_circle(4, 4, 3, rgb(200, 120, 232));
  flower.fill_circle(4, 4, 1, rgb(248, 208, 248));
  flower.set(4, 4, rgb(255, 248, 160));
  save("particle_warp_flower", flower);

  // The tints: fire glows up from the bottom (added); night and sunset
  // multiply the whole screen.
  Canvas bg_fire(240, 160);
  for (int y = 80; y < 160; ++y) {
    const double t = (y - 80) / 79.0;
    bg_fire.hline(0, 239, y, rgb(static_cast<int>(96 * t), static_cast<int>(36 * t), 0));
  }
  save("particle_bg_fire", bg_fire);
  Canvas night(240, 160, rgb(88, 96, 168));
  save("particle_bg_night", night);
  Canvas sunset(240, 160);
  sunset.vertical_gradient(0, 0, 240, 160, rgb(255, 200, 168), rgb(240, 144, 112));
  save("particle_bg_sunset", sunset);

  // Markers over units: a speech bubble and an exclamation mark.
  Canvas talk(10, 10);
  talk.fill_rect(1, 1, 8, 6, rgb(248, 248, 248));
  talk.outline_rect(0, 0, 10, 8, rgb(40, 40, 64));
  talk.set(0, 0, kTransparent);
  talk.set(9, 0, kTransparent);
  talk.fill_triangle(2, 7, 5, 7, 2, 9, rgb(40, 40, 64));
  talk.hline(2, 7, 3, rgb(88, 88, 120));
  save("marker_talk", talk);
  Canvas interact(10, 10);
  interact.fill_circle(4, 4, 4, rgb(248, 216, 72));
  interact.vline(4, 1, 5, rgb(64, 40, 8));
  interact.set(4, 7, rgb(64, 40, 8));
  save("marker_interact", interact);
}

}  // namespace qv::tools
