/*
 * Lays out a 30 by 20 map of tile letters and paints a small picture of it. The picture fetches
 * its rows from the same function that other callers use, then scales them down to pixels, so a
 * change to the layout reaches both.
 */
#include "asset_generator/brisen_world.h"

#include <iostream>

#include "asset_generator/canvas.h"
#include "asset_generator/random_stream.h"

namespace qv::tools {

std::vector<std::string> brisen_world_rows() {
  const int width = 30, height = 20;
  std::vector<std::string> world(height, std::string(width, '.'));
  RandomStream woods(77);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The border test comes first, so random draws are spent on inner tiles only; changing the
      // border's width would shift the sequence and move the woods.
      if (x < 2 || y < 2 || x >= width - 2 || y >= height - 2) world[y][x] = 'S';
      else if (woods.chance(0.12)) world[y][x] = 'f';
    }
  for (const auto& [x, y] :
       std::vector<std::pair<int, int>>{{10, 4}, {11, 4}, {13, 4}, {14, 5}, {10, 7}, {11, 8}, {13, 8}, {14, 7}})
    world[y][x] = 'M';
  // Clear ground under the roads and the three nodes.
  for (int y = 10; y <= 14; ++y) world[y][4] = '.';
  // Clears (5, 9), (6, 8) and (7, 7), a diagonal joining the column at x 4 to the row at y 6.
  for (int i = 1; i < 4; ++i) world[10 - i][4 + i] = '.';
  for (int x = 8; x <= 22; ++x) world[6][x] = '.';
  world[7][21] = '.';
  world[8][22] = '.';
  return world;
}

void generate_world_minimap(const std::filesystem::path& assets_dir) {
  const Rgba key{128, 160, 128, 255};
  const int width = 64, top = 13, area = 43;
  Canvas minimap(width, top + area, key);
  // The title band: a dark panel with a gold rule and a north arrow.
  minimap.fill_rect(1, 0, width - 2, top, Rgba{40, 48, 88, 255});
  // Together with the rectangle inset by one pixel above, this leaves the two top corner pixels in
  // the key colour.
  minimap.fill_rect(0, 1, width, top - 1, Rgba{40, 48, 88, 255});
  minimap.hline(0, width - 1, top - 1, Rgba{216, 184, 96, 255});
  minimap.fill_triangle(31, 2, 28, 9, 34, 9, Rgba{232, 224, 200, 255});
  minimap.vline(31, 2, 10, Rgba{216, 184, 96, 255});
  // The world, each pixel coloured by the tile it falls on.
  const std::vector<std::string> world = brisen_world_rows();
  const int tiles_x = static_cast<int>(world[0].size()), tiles_y = static_cast<int>(world.size());
  for (int y = 0; y < area; ++y)
    for (int x = 0; x < width; ++x) {
      // Multiplying before dividing keeps the index in range: x 63 gives 63 * 30 / 64 = 29, y 42
      // gives 42 * 20 / 43 = 19.
      const char tile = world[y * tiles_y / area][x * tiles_x / width];
      Rgba colour{112, 176, 80, 255};
      if (tile == 'S') colour = Rgba{48, 88, 200, 255};
      else if (tile == 'f') colour = Rgba{40, 120, 56, 255};
      else if (tile == 'M') colour = Rgba{152, 136, 120, 255};
      minimap.set(x, top + y, colour);
    }
  // Rounded bottom corners.
  minimap.set(0, top + area - 1, key);
  // The corners must be reset after the world is painted, or the tiles would cover them.
  minimap.set(width - 1, top + area - 1, key);
  minimap.save_png(assets_dir / "sprites" / "BrisenMinimap.png");
  std::cout << "world minimap: 1 image\n";
}

}  // namespace qv::tools
