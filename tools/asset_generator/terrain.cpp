// The demo tileset (16×16 tiles with a default terrain each, two animated
// water tiles in the autotile sheet), the tilemap of the first chapter, the
// overworld and the market town.

#include "asset_generator/brisen_world.h"
#include "asset_generator/canvas.h"
#include "asset_generator/generators.h"
#include "asset_generator/output_files.h"
#include "asset_generator/random_stream.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv::tools {

namespace {

using nlohmann::ordered_json;
namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;

// kGrass is also the fill for the river's banks and the cliff's top edge, so changing it here
// keeps those edges matched to the grass tiles beside them.
const Rgba kGrass = rgb(112, 184, 80);
const Rgba kGrassDark = rgb(88, 152, 64);
const Rgba kGrassLight = rgb(144, 208, 104);
const Rgba kDirt = rgb(200, 168, 112);
const Rgba kDirtDark = rgb(168, 136, 88);
const Rgba kStone = rgb(152, 152, 160);
const Rgba kStoneDark = rgb(96, 96, 112);
const Rgba kWater = rgb(64, 112, 216);
const Rgba kWaterLight = rgb(112, 160, 240);

using TileDraw = std::function<void(Canvas&, int, int, RandomStream&)>;

// Fills the whole square, so flowers, road, forest, mountain, building and fort call it first and
// paint on top. It takes 20 numbers from rng, two for each blade.
void grass(Canvas& c, int x, int y, RandomStream& rng) {
  c.fill_rect(x, y, 16, 16, kGrass);
  for (int i = 0; i < 10; ++i) {
    // The row starts at 1, not 0, because the light pixel goes at gy - 1 and must not land in the
    // tile above.
    const int gx = x + rng.range(0, 15), gy = y + rng.range(1, 15);
    c.set(gx, gy, kGrassDark);
    c.set(gx, gy - 1, kGrassLight);
  }
}

void flowers(Canvas& c, int x, int y, RandomStream& rng) {
  grass(c, x, y, rng);
  for (int i = 0; i < 3; ++i) {
    // The range 2 to 13 leaves room for the white petals at fx - 1 and fx + 1, which therefore
    // stay within columns 1 to 14.
    const int fx = x + rng.range(2, 13), fy = y + rng.range(2, 13);
    c.set(fx, fy, rgb(248, 232, 96));
    c.set(fx - 1, fy, rgb(248, 248, 248));
    c.set(fx + 1, fy, rgb(248, 248, 248));
  }
}

// Both strips cover pixels 4 to 11 across their direction, so a horizontal, a vertical and a
// crossing tile meet edge to edge on the map. With both flags set the strips overlap into a cross.
void road(Canvas& c, int x, int y, RandomStream& rng, bool horizontal, bool vertical) {
  grass(c, x, y, rng);
  if (horizontal) c.fill_rect(x, y + 4, 16, 8, kDirt);
  if (vertical) c.fill_rect(x + 4, y, 8, 16, kDirt);
  for (int i = 0; i < 6; ++i) {
    // Pixels 4 to 11 on both axes are the square that both strips share, so the specks fall on
    // dirt whichever way the road runs.
    const int px = x + rng.range(4, 11), py = y + rng.range(4, 11);
    c.set(px, py, kDirtDark);
  }
}

void sand(Canvas& c, int x, int y, RandomStream& rng) {
  c.fill_rect(x, y, 16, 16, rgb(232, 208, 144));
  for (int i = 0; i < 8; ++i) c.set(x + rng.range(0, 15), y + rng.range(0, 15), rgb(208, 184, 120));
}

// Four 8×8 slabs, each with its own outline, so the joint between two slabs is two pixels wide.
// The stream is unused, which lets pillar and throne start from this tile without taking any
// numbers.
void floor_tile(Canvas& c, int x, int y, RandomStream&) {
  c.fill_rect(x, y, 16, 16, rgb(176, 168, 152));
  c.outline_rect(x, y, 8, 8, rgb(144, 136, 120));
  c.outline_rect(x + 8, y, 8, 8, rgb(144, 136, 120));
  c.outline_rect(x, y + 8, 8, 8, rgb(144, 136, 120));
  c.outline_rect(x + 8, y + 8, 8, 8, rgb(144, 136, 120));
}

// The trunk goes first so that the crown hides its top. A dark circle of radius r and a smaller
// one shifted up and left leave a shaded rim at the lower right. The trunk covers rows cy + r - 1
// to cy + r + 2.
void tree(Canvas& c, int cx, int cy, int r, Rgba leaf) {
  c.fill_rect(cx - 1, cy + r - 1, 2, 4, rgb(104, 72, 40));
  c.fill_circle(cx, cy, r, darker(leaf, 0.3));
  c.fill_circle(cx - 1, cy - 1, r - 1, leaf);
  c.set(cx - 2, cy - 2, lighter(leaf, 0.3));
}

void forest(Canvas& c, int x, int y, RandomStream& rng) {
  grass(c, x, y, rng);
  tree(c, x + 5, y + 5, 4, rgb(48, 136, 56));
  tree(c, x + 11, y + 9, 4, rgb(40, 120, 48));
  // This trunk covers rows y + 13 to y + 16, one row into the tile below on the sheet. The Wall
  // tile there comes later in the tile list and fills its whole square, so the order of the list
  // matters here.
  tree(c, x + 4, y + 11, 3, rgb(56, 144, 64));
}

void thicket(Canvas& c, int x, int y, RandomStream& rng) {
  c.fill_rect(x, y, 16, 16, rgb(32, 88, 40));
  for (int i = 0; i < 5; ++i) tree(c, x + rng.range(3, 12), y + rng.range(3, 11), 3, rgb(32 + i * 6, 104, 40));
}

// Hill and peak share one shape and differ in rock colour and the white cap. The darker second
// triangle starts from the same apex and covers only the right side, which puts the light on the
// left.
void mountain(Canvas& c, int x, int y, RandomStream& rng, bool peak) {
  grass(c, x, y, rng);
  const Rgba rock = peak ? rgb(128, 120, 112) : rgb(168, 136, 96);
  c.fill_triangle(x + 8, y + 1, x, y + 15, x + 15, y + 15, rock);
  c.fill_triangle(x + 8, y + 1, x + 15, y + 15, x + 9, y + 15, darker(rock, 0.25));
  if (peak) c.fill_triangle(x + 8, y + 1, x + 5, y + 6, x + 11, y + 6, rgb(248, 248, 248));
  c.line(x + 8, y + 1, x, y + 15, darker(rock, 0.5));
}

void building(Canvas& c, int x, int y, RandomStream& rng, Rgba roof, Rgba wall) {
  grass(c, x, y, rng);
  c.fill_rect(x + 2, y + 7, 12, 8, wall);
  c.fill_triangle(x + 1, y + 7, x + 14, y + 7, x + 8, y + 1, roof);
  c.fill_rect(x + 7, y + 10, 3, 5, rgb(96, 64, 40));
  // Drawn last, so the outline runs over the foot of the roof at row y + 7 and the foot of the
  // door at row y + 14.
  c.outline_rect(x + 2, y + 7, 12, 8, darker(wall, 0.5));
}

void fort(Canvas& c, int x, int y, RandomStream& rng) {
  grass(c, x, y, rng);
  c.fill_rect(x + 2, y + 4, 12, 11, kStone);
  // Three blocks at x + 2, x + 7 and x + 12 fill rows y + 2 and y + 3, directly on top of the body
  // that starts at y + 4.
  for (int i = 0; i < 3; ++i) c.fill_rect(x + 2 + i * 5, y + 2, 3, 2, kStone);
  c.fill_rect(x + 6, y + 9, 4, 6, rgb(72, 48, 32));
  c.outline_rect(x + 2, y + 4, 12, 11, kStoneDark);
}

// Four courses of bricks, each four pixels high with its seam on the last row. A non-zero variant
// shifts the upright joints and adds a mossy pixel.
void wall(Canvas& c, int x, int y, RandomStream& rng, int variant) {
  c.fill_rect(x, y, 16, 16, kStone);
  for (int row = 0; row < 4; ++row) {
    c.hline(x, x + 15, y + row * 4 + 3, kStoneDark);
    // Joints stand 8 pixels apart and alternate between starting at 0 and 4, so they never line up
    // from one course to the next. With variant 0, row 0 has them at 4 and 12 and row 1 at 0 and
    // 8; variant 1 swaps the two.
    const int off = (row + variant) % 2 ? 0 : 4;
    for (int bx = off; bx < 16; bx += 8) c.vline(x + bx, y + row * 4, y + row * 4 + 3, kStoneDark);
  }
  // Only a non-zero variant draws from rng, so gate, which asks for variant 0, leaves the stream
  // where it was.
  if (variant) c.set(x + rng.range(2, 13), y + rng.range(2, 13), rgb(72, 136, 64));
}

void pillar(Canvas& c, int x, int y, RandomStream& rng) {
  floor_tile(c, x, y, rng);
  c.fill_rect(x + 4, y + 2, 8, 13, rgb(216, 208, 192));
  c.vline(x + 6, y + 2, y + 14, rgb(176, 168, 152));
  c.hline(x + 3, x + 12, y + 2, rgb(144, 136, 120));
  c.hline(x + 3, x + 12, y + 14, rgb(144, 136, 120));
}

void throne(Canvas& c, int x, int y, RandomStream& rng) {
  floor_tile(c, x, y, rng);
  c.fill_rect(x + 3, y + 1, 10, 14, rgb(184, 40, 48));
  c.fill_rect(x + 5, y + 3, 6, 7, rgb(232, 72, 72));
  c.outline_rect(x + 3, y + 1, 10, 14, rgb(232, 192, 72));
}

// The door is painted over a plain wall tile, so the bricks around it continue those of a
// neighbouring Wall tile of variant 0.
void gate(Canvas& c, int x, int y, RandomStream& rng) {
  wall(c, x, y, rng, 0);
  c.fill_rect(x + 3, y + 4, 10, 12, rgb(104, 72, 40));
  for (int i = 0; i < 3; ++i) c.vline(x + 5 + i * 3, y + 4, y + 15, rgb(72, 48, 24));
}

// Paints one frame of the waves. Both the sine and the dash pattern repeat after 16 steps of i +
// phase, so frame 15 leads back into frame 0 without a jump, and tiles side by side join without a
// seam. Raising phase by one moves the pattern one pixel to the left.
void water(Canvas& c, int x, int y, int phase) {
  c.fill_rect(x, y, 16, 16, kWater);
  for (int row = 0; row < 4; ++row) {
    const int wy = y + 2 + row * 4;
    for (int i = 0; i < 16; ++i) {
      // The factor 1.2 rounds to -1, 0 or 1, and the crests sit at rows 2, 6, 10 and 14, so no
      // pixel leaves the tile. In row 0 at phase 0, i = 2 gives 0.85, rounded to 1, and the pixel
      // goes to row 3; i = 10 gives -0.85 and row 1.
      const int shift = static_cast<int>(std::lround(std::sin((i + phase + row * 3) / 16.0 * 2 * kPi) * 1.2));
      // Three pixels in each eight are lit, and row * 5 staggers the dashes between rows. At phase
      // 0, row 0 lights i = 0 to 2 and 8 to 10.
      if ((i + row * 5 + phase) % 8 < 3) c.set(x + i, wy + shift, kWaterLight);
    }
  }
}

// The banks are painted over a full water tile, so the waves move in step with open water of the
// same phase. Two pixels of grass and one of dirt on each side leave the channel at columns 3 to
// 12.
void river(Canvas& c, int x, int y, int phase) {
  water(c, x, y, phase);
  c.fill_rect(x, y, 2, 16, kGrass);
  c.fill_rect(x + 14, y, 2, 16, kGrass);
  c.vline(x + 2, y, y + 15, kDirtDark);
  c.vline(x + 13, y, y + 15, kDirtDark);
}

// Always uses water at phase 0, so the water beside the deck is a still picture. The deck covers
// rows 3 to 12 from edge to edge and joins a horizontal road on either side.
void bridge(Canvas& c, int x, int y, RandomStream&) {
  water(c, x, y, 0);
  c.fill_rect(x, y + 3, 16, 10, rgb(176, 120, 64));
  for (int i = 0; i < 16; i += 3) c.vline(x + i, y + 3, y + 12, rgb(128, 88, 48));
  c.hline(x, x + 15, y + 3, rgb(96, 64, 32));
  c.hline(x, x + 15, y + 12, rgb(96, 64, 32));
}

// The bridge under the flood: its planks show through the water running
// over them.
void flooded_bridge(Canvas& c, int x, int y, RandomStream& rng) {
  bridge(c, x, y, rng);
  for (int row = 0; row < 3; ++row) {
    const int wy = y + 5 + row * 3;
    // Three pixels in five become water and the other two keep the planks drawn by bridge. The
    // shift of row * 3 keeps the gaps from forming upright stripes.
    for (int i = 0; i < 16; ++i)
      if ((i + row * 3) % 5 < 3) c.set(x + i, wy, (i + row) % 2 ? kWater : kWaterLight);
  }
  // These two lines cover the dark rails that bridge drew at rows 3 and 12.
  c.hline(x, x + 15, y + 3, kWaterLight);
  c.hline(x, x + 15, y + 12, kWaterLight);
}

// A shallow crossing of the river: stepping stones across paler water.
void ford(Canvas& c, int x, int y, RandomStream& rng) {
  river(c, x, y, 0);
  // Column 3 with a width of 10 is exactly the channel that river leaves between its banks, so
  // this must follow any change to the bank width there.
  c.fill_rect(x + 3, y, 10, 16, kWaterLight);
  for (int i = 0; i < 3; ++i) {
    // Each stone lies 3 pixels to the right of the last and 5 further down, with a random extra
    // row at most, so the three cross the channel on a diagonal.
    const int sx = x + 4 + i * 3, sy = y + 2 + i * 5 + rng.range(0, 1);
    c.fill_circle(sx + 1, sy + 1, 2, kStone);
    c.set(sx, sy, kStoneDark);
  }
}

void cliff(Canvas& c, int x, int y, RandomStream& rng) {
  c.fill_rect(x, y, 16, 16, rgb(136, 112, 88));
  for (int i = 0; i < 4; ++i) c.line(x + rng.range(0, 15), y, x + rng.range(0, 15), y + 15, rgb(104, 80, 64));
  // Painted after the cracks, which start at the top row, so the grass edge covers their upper
  // ends.
  c.fill_rect(x, y, 16, 3, kGrass);
}

void canopy(Canvas& c, int x, int y, RandomStream&) {
  // Foreground treetops: drawn above the units, transparent elsewhere.
  c.fill_circle(x + 8, y + 6, 7, rgb(40, 120, 48, 255));
  c.fill_circle(x + 7, y + 5, 5, rgb(56, 144, 64, 255));
  c.set(x + 5, y + 3, rgb(104, 184, 96));
}

// One square of the sheet. col and row count tiles, not pixels, and serve three ends: the place to
// paint, the "col,row" key in the terrain grid, and the position that map sprites refer to.
struct TileDef {
  int col, row;
  std::string terrain;  // empty: the tile gives no terrain
  // Called with the pixel position of the tile's top left corner, that is col * 16 and row * 16.
  TileDraw draw;
};

}  // namespace

// Works in an order that later steps rely on: the tile list gives the sheet and tilesets.json,
// then the letters of each map are turned into terrain names and sprite references through legend
// and terrain_of, and the maps are written as one file each. The sheet and the chapter's sprite
// grid stay in memory to the end, where they are combined into a picture for checking.
void generate_terrain(const fs::path& resources_dir) {
  const auto tiles_dir = resources_dir / "tilesets";
  const std::string set_nid = "demo_tiles";
  // The sheet holds 8 columns and 4 rows, so col must stay within 0 to 7 and row within 0 to 3
  // unless the canvas below grows too. Every position named in legend needs an entry here, or the
  // lookup in terrain_of throws.
  const std::vector<TileDef> tiles = {
      {0, 0, "Plains", grass},
      {1, 0, "Plains", flowers},
      {2, 0, "Road", [](Canvas& c, int x, int y, RandomStream& r) { road(c, x, y, r, true, false); }},
      {3, 0, "Road", [](Canvas& c, int x, int y, RandomStream& r) { road(c, x, y, r, false, true); }},
      {4, 0, "Road", [](Canvas& c, int x, int y, RandomStream& r) { road(c, x, y, r, true, true); }},
      {5, 0, "Sand", sand},
      {6, 0, "Floor", floor_tile},
      {7, 0, "Cliff", cliff},
      {0, 1, "Forest", forest},
      {1, 1, "Thicket", thicket},
      {2, 1, "Mountain", [](Canvas& c, int x, int y, RandomStream& r) { mountain(c, x, y, r, false); }},
      {3, 1, "Peak", [](Canvas& c, int x, int y, RandomStream& r) { mountain(c, x, y, r, true); }},
      {4, 1, "Fort", fort},
      {5, 1, "Village", [](Canvas& c, int x, int y, RandomStream& r) { building(c, x, y, r, rgb(184, 72, 48), rgb(232, 208, 160)); }},
      {6, 1, "House", [](Canvas& c, int x, int y, RandomStream& r) { building(c, x, y, r, rgb(72, 96, 168), rgb(216, 200, 168)); }},
      {7, 1, "Gate", gate},
      {0, 2, "Wall", [](Canvas& c, int x, int y, RandomStream& r) { wall(c, x, y, r, 0); }},
      {1, 2, "Wall", [](Canvas& c, int x, int y, RandomStream& r) { wall(c, x, y, r, 1); }},
      {2, 2, "Pillar", pillar},
      {3, 2, "Throne", throne},
      {4, 2, "Bridge", bridge},
      {5, 2, "", canopy},
      {6, 2, "Sea", [](Canvas& c, int x, int y, RandomStream&) { water(c, x, y, 0); }},
      {7, 2, "River", [](Canvas& c, int x, int y, RandomStream&) { river(c, x, y, 0); }},
      {0, 3, "Flooded Bridge", flooded_bridge},
      {1, 3, "Ford", ford},
  };
  // The two water tiles are animated: their 16 frames lie in the autotile
  // sheet, one column each.
  const std::map<std::pair<int, int>, int> autotiles = {{{6, 2}, 0}, {{7, 2}, 1}};

  Canvas sheet(8 * 16, 4 * 16);
  ordered_json terrain_grid = ordered_json::object();
  // A single stream with a fixed seed runs through the tiles in list order. Adding a tile in the
  // middle, or changing how many numbers one takes, therefore alters the random details of the
  // tiles after it.
  RandomStream rng(2108);
  for (const TileDef& t : tiles) {
    t.draw(sheet, t.col * 16, t.row * 16, rng);
    // Tiles without a terrain get no key at all, so the grid has no entry "5,2" for the treetops.
    if (!t.terrain.empty()) terrain_grid[fmt::format("{},{}", t.col, t.row)] = t.terrain;
  }
  sheet.save_png(tiles_dir / (set_nid + ".png"));
  // Two columns of 16 pixels and 16 frames of 16 rows. Frame f uses phase f, and frame 0 equals
  // the tile in the main sheet, which is drawn with phase 0.
  Canvas auto_sheet(32, 256);
  for (int f = 0; f < 16; ++f) {
    // Water goes in column 0 and river in column 1, the same numbers that autotiles gives for {6,
    // 2} and {7, 2}. The two places must be changed together.
    water(auto_sheet, 0, f * 16, f);
    river(auto_sheet, 16, f * 16, f);
  }
  auto_sheet.save_png(tiles_dir / (set_nid + "_autotiles.png"));
  ordered_json autotile_json = ordered_json::object();
  for (const auto& [pos, column] : autotiles) autotile_json[fmt::format("{},{}", pos.first, pos.second)] = column;
  ordered_json set_row;
  set_row["nid"] = set_nid;
  set_row["terrain_grid"] = terrain_grid;
  set_row["autotiles"] = autotile_json;
  write_project_json(tiles_dir / "tilesets.json", ordered_json::array({set_row}));

  // The first chapter: 20×14 tiles. Each letter names a tile of the set.
  const std::vector<std::string> rows = {
      "^^MMMM..f..R....WWWW",
      "^MM.....ff.R...WpTpW",
      "M..f........R..Wp.pW",
      "...ff...====B..Wp.pW",
      ".........=..R..WWgWW",
      "..F.....=...R.......",
      "........=...R...ff..",
      "...f....=...B===....",
      "..ff.....=..R.......",
      "........=...R..ttt..",
      ".VH.....=...R.......",
      ".HH.f..=....R..F..MM",
      ".......=....R.....MM",
      "ss....=.....RSSSSSSS",
  };
  // Shared by all four maps. A letter that is absent here makes at() throw, so a typing error in a
  // grid stops the run instead of leaving a hole. Some tiles have no letter and are placed by
  // position, such as the treetops {5, 2} and the ford {1, 3}.
  const std::map<char, std::pair<int, int>> legend = {
      {'.', {0, 0}}, {',', {1, 0}}, {'=', {4, 0}}, {'-', {2, 0}}, {'|', {3, 0}}, {'s', {5, 0}},
      {'f', {0, 1}}, {'t', {1, 1}}, {'M', {2, 1}}, {'^', {3, 1}}, {'F', {4, 1}}, {'V', {5, 1}},
      {'H', {6, 1}}, {'g', {7, 1}}, {'W', {0, 2}}, {'p', {2, 2}}, {'T', {3, 2}}, {'B', {4, 2}},
      {'S', {6, 2}}, {'R', {7, 2}}, {'_', {6, 0}}};
  std::map<std::pair<int, int>, std::string> terrain_of;
  for (const TileDef& t : tiles) terrain_of[{t.col, t.row}] = t.terrain;

  const int width = static_cast<int>(rows[0].size()), height = static_cast<int>(rows.size());
  // The loops below index every row up to the width of the first, so a shorter row would be read
  // past its end and a longer one cut off.
  for (const std::string& r : rows)
    if (static_cast<int>(r.size()) != width) throw std::runtime_error("chapter_1 rows differ in width");
  // Gives a sprite reference of the form ["demo_tiles", [6, 0]]: the tileset's nid, then column
  // and row. The picture at the end reads the position back from index 1.
  auto tile_json = [&](std::pair<int, int> pos) {
    return ordered_json::array({set_nid, {pos.first, pos.second}});
  };
  ordered_json base_terrain = ordered_json::object(), base_sprites = ordered_json::object();
  // A stream of its own, so changes to the tile drawing do not move the flowers on the map.
  RandomStream pick(31);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      char ch = rows[y][x];
      // Plain grass alternates with flowers now and then.
      if (ch == '.' && pick.chance(0.15)) ch = ',';
      const std::string key = fmt::format("{},{}", x, y);
      const auto pos = legend.at(ch);
      base_terrain[key] = terrain_of.at(pos);
      base_sprites[key] = tile_json(pos);
    }
  // The keep's floor: the open cells between its pillars.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{17, 2}, {17, 3}}) {
    const std::string key = fmt::format("{},{}", x, y);
    // Both cells are '.' in the rows, so the loop above has already entered them as "Plains".
    // Assigning to the same keys replaces those entries.
    base_terrain[key] = "Floor";
    base_sprites[key] = tile_json({6, 0});
  }
  // Both grids are taken by value: callers that pass a named grid keep their own, which the
  // picture at the end still needs, and the copies are then moved into the layer.
  auto layer = [](const std::string& nid, bool visible, bool foreground, ordered_json terrain,
                  ordered_json sprites) {
    ordered_json l;
    l["nid"] = nid;
    l["visible"] = visible;
    l["foreground"] = foreground;
    l["terrain_grid"] = std::move(terrain);
    l["sprite_grid"] = std::move(sprites);
    return l;
  };
  // Treetops over the forest along the northern road, drawn above units.
  ordered_json canopy_sprites = ordered_json::object();
  // These cells get a sprite only. The layer is built with an empty terrain grid, so the terrain
  // of each cell stays in the base layer.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{4, 3}, {5, 3}, {3, 8}, {17, 6}})
    canopy_sprites[fmt::format("{},{}", x, y)] = tile_json({5, 2});
  // Hidden layers that events can show: the southern bridge under the
  // flood, and the ford south of it that the opening's choice of road opens.
  const auto one_tile_layer = [&](std::pair<int, int> tile, std::pair<int, int> sprite) {
    // Each grid holds a single entry keyed by the map cell, while sprite is a position in the
    // sheet. For the flood that gives {"12,7": "Flooded Bridge"} and a reference to tile 0,3.
    ordered_json terrain = ordered_json::object(), sprites = ordered_json::object();
    const std::string key = fmt::format("{},{}", tile.first, tile.second);
    terrain[key] = terrain_of.at(sprite);
    sprites[key] = tile_json(sprite);
    return std::pair{terrain, sprites};
  };
  // Cell 12,7 is the southern 'B' in the rows and 12,11 an 'R' four rows below it. Moving the
  // river in the rows means moving these positions as well.
  const auto [flood_terrain, flood_sprites] = one_tile_layer({12, 7}, {0, 3});
  const auto [ford_terrain, ford_sprites] = one_tile_layer({12, 11}, {1, 3});
  ordered_json map;
  map["nid"] = "chapter_1";
  map["size"] = {width, height};
  map["autotile_fps"] = 29;
  map["layers"] = ordered_json::array(
      {layer("base", true, false, base_terrain, base_sprites),
       layer("canopy", true, true, ordered_json::object(), canopy_sprites),
       layer("flooded_bridge", false, false, flood_terrain, flood_sprites),
       layer("ford", false, false, ford_terrain, ford_sprites)});
  map["tilesets"] = ordered_json::array({set_nid});

  // A map of one base layer, each letter of the rows a tile of the legend.
  auto plain_map = [&](const std::string& nid, const std::vector<std::string>& grid) {
    const int w = static_cast<int>(grid[0].size()), h = static_cast<int>(grid.size());
    ordered_json grid_terrain = ordered_json::object(), grid_sprites = ordered_json::object();
    for (int y = 0; y < h; ++y) {
      // Checked before any cell of the row is read. The map's nid goes into the message because
      // several maps pass through here.
      if (static_cast<int>(grid[y].size()) != w) throw std::runtime_error(nid + " rows differ in width");
      for (int x = 0; x < w; ++x) {
        const std::string key = fmt::format("{},{}", x, y);
        const auto pos = legend.at(grid[y][x]);
        grid_terrain[key] = terrain_of.at(pos);
        grid_sprites[key] = tile_json(pos);
      }
    }
    ordered_json m;
    m["nid"] = nid;
    m["size"] = {w, h};
    m["autotile_fps"] = 29;
    m["layers"] = ordered_json::array({layer("base", true, false, grid_terrain, grid_sprites)});
    m["tilesets"] = ordered_json::array({set_nid});
    return m;
  };
  // The overworld of Brisen (its grid is shared with the engine's minimap).
  const std::vector<std::string> world = brisen_world_rows();
  const int world_width = static_cast<int>(world[0].size()), world_height = static_cast<int>(world.size());
  // The rows come from outside this function, so they must keep to the letters of legend and to
  // one width, or plain_map throws.
  const ordered_json world_map = plain_map("brisen_world", world);
  // The market town walked freely: two crossing streets between houses,
  // villages to visit and a wood in the corners.
  const ordered_json town_map = plain_map("market_town", {
                                                            "MM..H..|..V..fMM",
                                                            "M...HH.|.HH...fM",
                                                            "...,...|.......f",
                                                            "-------=--------",
                                                            ".H..,..|..,..H..",
                                                            ".V.....|......V.",
                                                            "..,....|.......,",
                                                            "..H..,.|..,..ff.",
                                                            ".HV....|.....fff",
                                                            "ff.....|......ff",
                                                            "fff....|....ffff",
                                                        });
  // Inside Vesk's keep: a walled hall of floor tiles with pillars, the
  // throne at its head and the gate below.
  const ordered_json keep_map = plain_map("keep_interior", {
                                                             "WWWWWWWWWWWWWWW",
                                                             "W______T______W",
                                                             "W__p_______p__W",
                                                             "W_____________W",
                                                             "W__p_______p__W",
                                                             "W_____________W",
                                                             "W__p_______p__W",
                                                             "W_____________W",
                                                             "W_____________W",
                                                             "WWWWWWWgWWWWWWW",
                                                         });

  const auto data_dir = resources_dir / "tilemaps" / "tilemap_data";
  // Each file holds an array with one map. The name goes through clean_chunk_name both here and in
  // .orderkeys, so the entries there match the file names without their extension. A new map needs
  // a line in both places.
  write_project_json(data_dir / (clean_chunk_name("chapter_1") + ".json"), ordered_json::array({map}));
  write_project_json(data_dir / (clean_chunk_name("brisen_world") + ".json"), ordered_json::array({world_map}));
  write_project_json(data_dir / (clean_chunk_name("market_town") + ".json"), ordered_json::array({town_map}));
  write_project_json(data_dir / (clean_chunk_name("keep_interior") + ".json"), ordered_json::array({keep_map}));
  write_project_json(data_dir / ".orderkeys",
                     ordered_json::array({clean_chunk_name("chapter_1"), clean_chunk_name("brisen_world"),
                                          clean_chunk_name("market_town"), clean_chunk_name("keep_interior")}));

  // A picture of the whole map, for checking by eye.
  Canvas picture(width * 16, height * 16);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Index 1 of a reference is the [column, row] pair. Every key exists, since the loop that
      // filled the grid ran over the same width and height.
      const auto& ref = base_sprites[fmt::format("{},{}", x, y)][1];
      picture.paste(sheet.crop(ref[0].get<int>() * 16, ref[1].get<int>() * 16, 16, 16), x * 16, y * 16, false);
    }
  // Pasted after the base tiles so that the treetops lie over them. The two hidden layers are left
  // out of the picture.
  for (const auto& [key, ref] : canopy_sprites.items()) {
    const auto comma = key.find(',');
    // Turns the key back into a cell: in "17,6" the comma is at index 2, which gives x = 17 and y
    // = 6.
    const int x = std::stoi(key.substr(0, comma)), y = std::stoi(key.substr(comma + 1));
    picture.paste(sheet.crop(ref[1][0].get<int>() * 16, ref[1][1].get<int>() * 16, 16, 16), x * 16, y * 16);
  }
  // Goes to the system's temporary directory and not to resources_dir, so the picture does not end
  // up among the assets.
  picture.save_png(fs::temp_directory_path() / "qv_asset_generator" / "chapter_1_map.png");
  std::cout << "terrain: 1 tileset, 4 tilemaps (" << width << "x" << height << ", " << world_width << "x"
            << world_height << ", " << town_map["size"][0] << "x" << town_map["size"][1] << ", "
            << keep_map["size"][0] << "x" << keep_map["size"][1] << ")\n";
}

}  // namespace qv::tools
