// Icon sheets (16, 32 and 80×72 pixel cells), panoramas, overworld map icons
// and map animations of the demo project.

#include "asset_generator/battle_backgrounds.h"
#include "asset_generator/canvas.h"
#include "asset_generator/duel_marks.h"
#include "asset_generator/generators.h"
#include "asset_generator/output_files.h"
#include "asset_generator/random_stream.h"
#include "asset_generator/ttf_text.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace qv::tools {

namespace {

using nlohmann::ordered_json;
namespace fs = std::filesystem;

// Builds the demo project's pictures from plain shape calls and saves each sheet or frame as a PNG
// in its resource folder. The small item pictures take a canvas and the top-left corner of their
// cell, so one function can serve several sheets. icon_sheet and the local `animation` helper
// compute the grid, let each cell draw itself, save the sheet and append a row to a manifest owned
// by the calling generate function. That function writes the manifest as JSON once its last
// picture has been added, so a picture added after that step would be left out of the list.
// Manifest and cell order follow the order of the calls and lists here.
constexpr double kPi = 3.14159265358979323846;

const Rgba kInk = rgb(40, 32, 40);
const Rgba kSteel = rgb(208, 216, 232);
const Rgba kSteelDark = rgb(120, 128, 152);
const Rgba kWood = rgb(152, 104, 56);
const Rgba kGold = rgb(240, 200, 72);

// ---- 16×16 item and weapon-type pictures, drawn at (x, y).

void sword(Canvas& c, int x, int y) {
  // Two parallel diagonals one pixel apart form the blade, light on the left and dark on the
  // right. The guard and grip come afterwards because they cover its lower end.
  c.line(x + 3, y + 12, x + 12, y + 3, kSteel);
  c.line(x + 4, y + 12, x + 13, y + 3, kSteelDark);
  c.line(x + 2, y + 9, x + 6, y + 13, kGold);
  c.line(x + 1, y + 14, x + 3, y + 12, kWood);
}
void lance(Canvas& c, int x, int y) {
  c.line(x + 2, y + 14, x + 11, y + 5, kWood);
  c.fill_triangle(x + 10, y + 2, x + 14, y + 2, x + 14, y + 6, kSteel);
  c.line(x + 10, y + 6, x + 12, y + 4, kSteelDark);
}
void axe(Canvas& c, int x, int y) {
  c.line(x + 3, y + 14, x + 10, y + 3, kWood);
  c.fill_ellipse(x + 11, y + 5, 4, 3, kSteel);
  c.line(x + 14, y + 3, x + 14, y + 8, kSteelDark);
}
void bow(Canvas& c, int x, int y) {
  // The limb is a parabola: t = 0 gives 36 / 6 = 6 and the belly at x + 11, t = 3 gives 27 / 6 =
  // 4, and t = 6 gives 0, which puts the tips on the string's column at x + 5. The string is drawn
  // next and covers both tips.
  for (int t = -6; t <= 6; ++t) c.set(x + 5 + (36 - t * t) / 6, y + 8 + t, kWood);
  c.vline(x + 5, y + 2, y + 14, rgb(240, 240, 240));
  c.line(x + 2, y + 8, x + 13, y + 8, kSteelDark);
}
// Only the cover colour is passed in. The border and spine are derived from it, so a new kind of
// tome needs one colour.
void tome(Canvas& c, int x, int y, Rgba cover) {
  c.fill_rect(x + 3, y + 2, 10, 12, cover);
  c.outline_rect(x + 3, y + 2, 10, 12, darker(cover, 0.6));
  c.vline(x + 4, y + 3, y + 12, lighter(cover, 0.5));
  c.fill_rect(x + 7, y + 5, 4, 4, kGold);
}
void staff(Canvas& c, int x, int y) {
  c.line(x + 3, y + 14, x + 11, y + 6, kWood);
  c.fill_circle(x + 12, y + 4, 3, rgb(120, 232, 248));
  c.set(x + 11, y + 3, rgb(255, 255, 255));
}
void potion(Canvas& c, int x, int y, Rgba liquid) {
  c.fill_rect(x + 6, y + 2, 4, 3, rgb(200, 160, 104));
  c.fill_ellipse(x + 8, y + 10, 5, 5, liquid);
  c.outline_rect(x + 5, y + 4, 6, 2, kInk);
  c.set(x + 6, y + 8, rgb(255, 255, 255));
}
void key(Canvas& c, int x, int y) {
  c.fill_circle(x + 5, y + 6, 3, kGold);
  c.set(x + 5, y + 6, rgb(0, 0, 0, 0));
  c.hline(x + 7, x + 13, y + 7, kGold);
  c.vline(x + 12, y + 8, y + 10, kGold);
  c.vline(x + 10, y + 8, y + 9, kGold);
}
void coin(Canvas& c, int x, int y) {
  c.fill_circle(x + 8, y + 8, 5, kGold);
  c.fill_circle(x + 8, y + 8, 3, lighter(kGold, 0.3));
  c.vline(x + 8, y + 6, y + 10, darker(kGold, 0.4));
}
void shield(Canvas& c, int x, int y) {
  c.fill_rect(x + 3, y + 2, 10, 7, rgb(72, 112, 200));
  // The rectangle ends on row y + 8, so the triangle starts on y + 9 and the two join into one
  // shield.
  c.fill_triangle(x + 3, y + 9, x + 12, y + 9, x + 8, y + 14, rgb(72, 112, 200));
  c.vline(x + 8, y + 3, y + 12, kGold);
}
void ring(Canvas& c, int x, int y) {
  c.fill_circle(x + 8, y + 9, 4, kGold);
  // The hole is painted in the colour key, the same colour icon_sheet fills the sheet with, so it
  // matches the ground around the ring.
  c.fill_circle(x + 8, y + 9, 2, kColorKey);
  c.fill_circle(x + 8, y + 4, 2, rgb(232, 48, 88));
}
void star(Canvas& c, int x, int y, Rgba colour) {
  // Five spokes, 72 degrees apart, start at -90 degrees, which points up because y grows
  // downwards. The first ends at (8, 2) in the cell, the second at (14, 6) and the last at its
  // mirror image (2, 6).
  for (int i = 0; i < 5; ++i) {
    const double a = -kPi / 2 + i * 2 * kPi / 5;
    c.line(x + 8, y + 8, x + 8 + static_cast<int>(std::lround(6 * std::cos(a))),
           y + 8 + static_cast<int>(std::lround(6 * std::sin(a))), colour);
  }
  c.fill_circle(x + 8, y + 8, 2, lighter(colour, 0.4));
}
// One picture of a sheet. `draw` gets the whole sheet and its cell's top-left corner, so it must
// keep to the cell size itself. An empty name still takes up a cell but gets no entry in the
// manifest.
struct Cell {
  std::string name;
  std::function<void(Canvas&, int, int)> draw;
};

// Fills the grid row by row, saves it as `<nid>.png` and appends its row to `manifest`, which the
// caller writes out after its last sheet. `columns` must be above zero. If two cells share a name,
// the alias points to the later one.
void icon_sheet(const fs::path& dir, const std::string& nid, int cell_w, int cell_h, int columns,
                const std::vector<Cell>& cells, ordered_json& manifest) {
  // Rounds up so that a part-filled last row still fits: 10 cells in 8 columns give (10 + 7) / 8 =
  // 2 rows, and 16 cells also give 2.
  const int rows = (static_cast<int>(cells.size()) + columns - 1) / columns;
  Canvas sheet(columns * cell_w, rows * cell_h, kColorKey);
  ordered_json aliases = ordered_json::object();
  for (size_t i = 0; i < cells.size(); ++i) {
    const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    cells[i].draw(sheet, col * cell_w, row * cell_h);
    // Stored as a [column, row] pair. In the Skills sheet "Boss" is cell 8, so with 8 columns it
    // becomes [0, 1].
    if (!cells[i].name.empty()) aliases[cells[i].name] = {col, row};
  }
  sheet.save_png(dir / (nid + ".png"));
  ordered_json row;
  row["nid"] = nid;
  row["subicon_dict"] = aliases;
  manifest.push_back(row);
}

}  // namespace

void generate_icons(const fs::path& resources_dir) {

  // 16-pixel sheets.
  ordered_json icons16 = ordered_json::array();
  // The order of this list fixes the grid positions: "Vulnerary" is cell 8 and opens the second
  // row. Inserting an entry earlier moves every later picture, which matters to anything that
  // stores a position instead of a name.
  icon_sheet(resources_dir / "icons16", "Items", 16, 16, 8,
             {{"Iron Sword", sword},
              {"Iron Lance", lance},
              {"Iron Axe", axe},
              {"Iron Bow", bow},
              {"Fire", [](Canvas& c, int x, int y) { tome(c, x, y, rgb(216, 72, 40)); }},
              {"Lightning", [](Canvas& c, int x, int y) { tome(c, x, y, rgb(232, 216, 96)); }},
              {"Flux", [](Canvas& c, int x, int y) { tome(c, x, y, rgb(96, 48, 136)); }},
              {"Heal", staff},
              {"Vulnerary", [](Canvas& c, int x, int y) { potion(c, x, y, rgb(96, 200, 96)); }},
              {"Elixir", [](Canvas& c, int x, int y) { potion(c, x, y, rgb(232, 96, 160)); }},
              {"Door Key", key},
              {"Gold", coin},
              {"Buckler", shield},
              {"Speed Ring", ring},
              {"Steel Sword", [](Canvas& c, int x, int y) { sword(c, x, y); c.line(x + 5, y + 12, x + 13, y + 4, rgb(96, 104, 128)); }},
              {"Javelin", [](Canvas& c, int x, int y) { lance(c, x, y); c.set(x + 3, y + 13, kGold); }}},
             icons16);
  icon_sheet(resources_dir / "icons16", "Wexp_Icons", 16, 16, 8,
             {{"Sword", sword},
              {"Lance", lance},
              {"Axe", axe},
              {"Bow", bow},
              {"Anima", [](Canvas& c, int x, int y) { tome(c, x, y, rgb(216, 72, 40)); }},
              {"Light", [](Canvas& c, int x, int y) { tome(c, x, y, rgb(232, 216, 96)); }},
              {"Dark", [](Canvas& c, int x, int y) { tome(c, x, y, rgb(96, 48, 136)); }},
              {"Staff", staff}},
             icons16);
  std::vector<Cell> skills;
  const std::vector<std::pair<std::string, Rgba>> skill_names = {
      {"Vantage", rgb(232, 72, 56)},  {"Canto", rgb(72, 168, 232)},  {"Renewal", rgb(96, 208, 96)},
      {"Pavise", rgb(160, 160, 184)}, {"Luna", rgb(200, 200, 248)},  {"Sol", rgb(248, 200, 64)},
      {"Aura", rgb(184, 96, 232)},    {"Focus", rgb(248, 136, 56)},  {"Boss", rgb(200, 40, 40)},
      {"Fatigue", rgb(120, 120, 136)}};
  // Each lambda keeps its own copy of the colour, since it runs later, inside icon_sheet, when
  // this loop is over.
  for (const auto& [name, colour] : skill_names)
    skills.push_back({name, [colour](Canvas& c, int x, int y) { star(c, x, y, colour); }});
  icon_sheet(resources_dir / "icons16", "Skills", 16, 16, 8, skills, icons16);
  write_project_json(resources_dir / "icons16" / "icons16.json", icons16);

  // 32-pixel faction icons: the head of a soldier of the faction, the face
  // the HUD shows for a generic unit.
  ordered_json icons32 = ordered_json::array();
  std::vector<Cell> factions;
  const std::vector<std::tuple<std::string, int, Rgba>> faction_list = {
      {"Kingdom", 4, rgb(56, 96, 208)}, {"Bandits", 2, rgb(176, 48, 40)},
      {"Empire", 4, rgb(120, 56, 168)}, {"Villagers", 0, rgb(64, 152, 72)}};
  for (const auto& [name, hair_style, colour] : faction_list)
    factions.push_back({name, [hair_style = hair_style, colour = colour](Canvas& c, int x, int y) {
                          // The halved head is 32x32 and fills the faction's cell exactly.
                          c.paste(chibi_of(generic_face(colour, hair_style)), x, y, false);
                        }});
  icon_sheet(resources_dir / "icons32", "Factions", 32, 32, 4, factions, icons32);
  write_project_json(resources_dir / "icons32" / "icons32.json", icons32);

  // 80×72 class icons: a generic face of the class, the portrait of a unit
  // that has none of its own.
  ordered_json icons80 = ordered_json::array();
  std::vector<Cell> classes;
  const std::vector<std::tuple<std::string, int, Rgba>> class_list = {
      {"Lord", 0, rgb(56, 96, 208)},     {"Mercenary", 0, rgb(144, 112, 64)},
      {"Fighter", 2, rgb(176, 72, 40)},  {"Archer", 3, rgb(72, 144, 72)},
      {"Knight", 4, rgb(120, 120, 152)}, {"Cavalier", 4, rgb(56, 136, 176)},
      {"Mage", 3, rgb(136, 64, 176)},    {"Pegasus Knight", 1, rgb(104, 176, 232)}};
  for (const auto& [name, hair_style, colour] : class_list)
    classes.push_back({name, [hair_style = hair_style, colour = colour](Canvas& c, int x, int y) {
                         // Cuts the 96x80 face to the 80x72 cell by dropping 8 columns on each
                         // side and the top 8 rows. The bottom row is kept, so the bust still
                         // stands on the cell's lower edge.
                         c.paste(generic_face(colour, hair_style).crop(8, 8, 80, 72), x, y, false);
                       }});
  icon_sheet(resources_dir / "icons80", "Class_Icons", 80, 72, 4, classes, icons80);
  write_project_json(resources_dir / "icons80" / "icons80.json", icons80);
  std::cout << "icons: 3 sheets of 16, 1 of 32, 1 of 80\n";
}

// Saves the panoramas one after another and lists each with its frame count. Single-frame ones are
// saved as `<nid>.png`, while the title's frames carry their number, title_background0.png to
// title_background2.png.
void generate_panoramas(const fs::path& resources_dir) {
  const auto dir = resources_dir / "panoramas";
  ordered_json manifest = ordered_json::array();

  // Title: three frames of a dusk sky over hills, the clouds drifting.
  const int frames = 3;
  for (int f = 0; f < frames; ++f) {
    Canvas c(240, 160, rgb(232, 136, 96));
    c.vertical_gradient(0, 0, 240, 110, rgb(40, 40, 104), rgb(232, 136, 96));
    for (int i = 0; i < 5; ++i) {
      // Only the clouds depend on f, moving 6 pixels right per frame. Subtracting 20 lets a cloud
      // start partly off the left edge: cloud 0 goes from -20 to -14 to -8. The largest sum is 244
      // + 12 = 256, so the wrap at 280 is not reached unless clouds or frames are added.
      const int cx = (i * 61 + f * 6) % 280 - 20, cy = 20 + (i * 17) % 50;
      c.fill_ellipse(cx, cy, 22, 5, rgb(248, 184, 160, 160));
      c.fill_ellipse(cx + 10, cy - 3, 12, 4, rgb(255, 216, 200, 160));
    }
    c.fill_circle(180, 84, 14, rgb(255, 232, 168));
    for (int x = 0; x < 240; ++x) {
      // Both ridges are sums of sines per column, the far one within rows 82 to 118 and the near
      // one within 114 to 134. Each is filled down to the bottom row, so the near ridge must be
      // drawn second to stay in front.
      const int far = 100 + static_cast<int>(12 * std::sin(x / 23.0) + 6 * std::sin(x / 7.0));
      const int near = 124 + static_cast<int>(10 * std::sin(x / 31.0 + 1.3));
      c.vline(x, far, 159, rgb(72, 64, 112));
      c.vline(x, near, 159, rgb(40, 56, 72));
    }
    c.save_png(dir / fmt::format("title_background{}.png", f));
  }
  // The manifest is a JSON array, so the braces append a two-element array, ["title_background",
  // 3].
  manifest.push_back({"title_background", frames});

  // Default: a calm blue weave (one frame; screens scroll it).
  {
    Canvas c(240, 160);
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 240; ++x) {
        // Squares of 8 pixels alternate between two blues, and diagonals in both directions cross
        // them every 16. The 320 is a multiple of 16, so it keeps x - y positive without shifting
        // the lines. Both patterns repeat every 16 pixels and 240 and 160 are multiples of 16, so
        // copies join on all sides.
        const bool a = ((x / 8) + (y / 8)) % 2 == 0;
        const bool line = (x + y) % 16 == 0 || (x - y + 320) % 16 == 0;
        c.set(x, y, line ? rgb(88, 112, 184) : (a ? rgb(48, 64, 128) : rgb(56, 72, 136)));
      }
    c.save_png(dir / "default_background.png");
    manifest.push_back({"default_background", 1});
  }
  // Rune background: dark stone with faint circles, for the preparation screens.
  {
    Canvas c(240, 160, rgb(32, 28, 48));
    for (int i = 0; i < 6; ++i) {
      const int cx = 20 + i * 40, cy = 40 + (i % 2) * 80;
      // Steps of 2 degrees at radius 18 are about 0.63 pixels of arc, short enough to leave no
      // gaps in the ring. A larger radius would need a finer step.
      for (int a = 0; a < 360; a += 2) {
        const double r = a * kPi / 180;
        c.set(cx + static_cast<int>(18 * std::cos(r)), cy + static_cast<int>(18 * std::sin(r)), rgb(72, 64, 120));
      }
      c.line(cx - 10, cy, cx + 10, cy, rgb(72, 64, 120));
      c.line(cx, cy - 10, cx, cy + 10, rgb(72, 64, 120));
    }
    c.save_png(dir / "rune_background.png");
    manifest.push_back({"rune_background", 1});
  }
  // Settings background: one frame wider than the screen, which screens
  // scroll sideways; every pattern repeats within its 320 pixels, so the
  // copies join without a seam.
  {
    constexpr int kWidth = 320;
    Canvas c(kWidth, 160);
    c.vertical_gradient(0, 0, kWidth, 160, rgb(24, 72, 88), rgb(16, 40, 64));
    for (int x = 0; x < kWidth; ++x) {
      // The phase makes exactly one turn over the width. The wave factors 2 and 5 must stay whole
      // numbers: with 2.5 the crest would end half a wave off and show a step at the seam. The
      // crest stays within rows 97 to 127.
      const double phase = 2 * kPi * x / kWidth;
      const int crest = 112 + static_cast<int>(10 * std::sin(2 * phase) + 5 * std::sin(5 * phase + 0.7));
      c.vline(x, crest, 159, rgb(32, 96, 104));
      c.set(x, crest, rgb(88, 168, 160));
    }
    // Eight marks alternate between rows 36 and 64. The even number matters: with an odd one, two
    // marks at the same height would meet at the seam.
    for (int i = 0; i < kWidth / 40; ++i) {
      const int cx = 20 + i * 40, cy = 36 + (i % 2) * 28;
      // Draws a diamond outline from its top and bottom points outwards. At d = 5 the strokes
      // reach cy - 1 and cy + 1, so row cy itself stays open at both sides.
      for (int d = 0; d < 6; ++d) {
        c.set(cx - d, cy - 6 + d, rgb(120, 200, 192));
        c.set(cx + d, cy - 6 + d, rgb(120, 200, 192));
        c.set(cx - d, cy + 6 - d, rgb(120, 200, 192));
        c.set(cx + d, cy + 6 - d, rgb(120, 200, 192));
      }
    }
    c.save_png(dir / "settings_background.png");
    manifest.push_back({"settings_background", 1});
  }
  // Info menu background: soft violet bands drifting sideways behind the
  // unit info screen; 320 pixels wide, repeating within itself.
  {
    constexpr int kWidth = 320;
    Canvas c(kWidth, 160);
    c.vertical_gradient(0, 0, kWidth, 160, rgb(56, 48, 104), rgb(32, 28, 72));
    // Bands 6 pixels wide recur every 40 and slant 2 pixels left per row: columns 0 to 5 on row 0
    // become 0 to 3 on row 1, plus 38 and 39 from the next band. The width is 8 times 40, so the
    // bands meet across the seam.
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < kWidth; ++x)
        if ((x + 2 * y) % 40 < 6) c.set(x, y, rgb(72, 64, 128));
    c.save_png(dir / "info_menu_background.png");
    manifest.push_back({"info_menu_background", 1});
  }
  // Promotion: a hall at dusk, light falling from high windows onto the
  // floor where the two platforms stand (their tops at y 88).
  {
    Canvas c(240, 160);
    c.vertical_gradient(0, 0, 240, 100, rgb(40, 32, 72), rgb(104, 72, 112));
    c.vertical_gradient(0, 100, 240, 60, rgb(72, 56, 80), rgb(32, 24, 40));
    for (int i = 0; i < 4; ++i) {
      const int wx = 24 + i * 56;
      c.fill_rect(wx, 12, 16, 36, rgb(248, 216, 152));
      c.fill_ellipse(wx + 7, 12, 8, 6, rgb(248, 216, 152));
      c.vline(wx + 8, 8, 47, rgb(72, 56, 88));
      for (int y = 48; y < 100; ++y) {
        // The beam widens by a pixel on each side every 3 rows, from 16 pixels at row 48 to 50 at
        // row 99, where the spread is 17. Windows stand 40 pixels apart, so beams 34 pixels wider
        // than their windows do not overlap and brighten twice.
        const int spread = (y - 48) / 3;
        // Blended because the alpha is only 28: the wall's gradient has to show through the light.
        for (int x = wx - spread; x < wx + 16 + spread; ++x) c.blend(x, y, rgb(248, 224, 168, 28));
      }
    }
    // The pillars come last so that they stand in front of the windows and beams they cross, such
    // as the one at x 30 before the window at 24 to 39.
    for (int x = 0; x < 240; x += 30) c.fill_rect(x, 0, 6, 100, rgb(56, 44, 88));
    c.save_png(dir / "promotion_background.png");
    manifest.push_back({"promotion_background", 1});
  }
  // These backgrounds are drawn by their own generator, which returns their ids. They must be
  // listed before the manifest is written below.
  for (const std::string& nid : generate_battle_backgrounds(dir)) manifest.push_back({nid, 1});
  write_project_json(dir / "panoramas.json", manifest);
  std::cout << "panoramas: " << manifest.size() << "\n";
}

void generate_map_icons(const fs::path& resources_dir) {
  const auto dir = resources_dir / "map_icons";
  ordered_json manifest = ordered_json::array();
  // Takes the file name and the manifest entry from the same id, so the two cannot drift apart.
  // This manifest is a flat list of ids.
  auto save = [&](const std::string& nid, const Canvas& c) {
    c.save_png(dir / (nid + ".png"));
    manifest.push_back(nid);
  };
  {
    Canvas c(32, 32);
    c.fill_circle(16, 20, 7, rgb(64, 40, 24));
    c.fill_circle(16, 19, 6, rgb(232, 200, 96));
    c.fill_circle(16, 19, 3, rgb(248, 240, 200));
    save("map_node", c);
  }
  {
    Canvas c(32, 32);
    c.fill_rect(6, 12, 20, 14, rgb(168, 168, 184));
    for (int i = 0; i < 5; ++i) c.fill_rect(6 + i * 4, 8, 2, 4, rgb(168, 168, 184));
    c.fill_rect(13, 18, 6, 8, rgb(72, 48, 32));
    c.outline_rect(6, 12, 20, 14, rgb(64, 64, 80));
    c.vline(16, 2, 8, rgb(88, 64, 40));
    c.fill_rect(17, 2, 6, 4, rgb(56, 96, 208));
    save("castle", c);
  }
  {
    Canvas c(32, 32);
    // The second house sits 13 pixels right and 2 down. The first roof ends at x 15 and the second
    // starts at 16, so they touch without overlapping.
    for (int h = 0; h < 2; ++h) {
      const int x = 4 + h * 13;
      c.fill_rect(x, 16 + h * 2, 11, 9, rgb(224, 200, 152));
      c.fill_triangle(x - 1, 16 + h * 2, x + 11, 16 + h * 2, x + 5, 9 + h * 2, rgb(184, 72, 48));
      c.fill_rect(x + 4, 20 + h * 2, 3, 5, rgb(96, 64, 40));
    }
    save("village", c);
  }
  {
    Canvas c(32, 32);
    c.fill_triangle(16, 4, 4, 26, 28, 26, rgb(136, 120, 104));
    // The snow cap reuses the mountain's peak. At row 11 the slopes are about 4 pixels from the
    // middle, hence the corners at 12 and 20.
    c.fill_triangle(16, 4, 12, 11, 20, 11, rgb(248, 248, 248));
    save("mountain_pass", c);
  }
  write_project_json(dir / "map_icons.json", manifest);
  std::cout << "map icons: " << manifest.size() << "\n";
}

// Every animation goes through the local `animation` helper, which saves one sheet and adds one
// manifest row. The drawing callbacks run inside that call, so they can refer to local variables
// here.
void generate_map_animations(const fs::path& resources_dir) {
  const auto dir = resources_dir / "animations";
  const TtfFace small(dejavu_path("DejaVuSans-Bold.ttf"), 9);
  ordered_json manifest = ordered_json::array();
  // Each animation: frames of w×h laid out in `cols` columns.
  auto animation = [&](const std::string& nid, int w, int h, int cols, int count,
                       const std::function<void(Canvas&, int, int, int)>& draw, int speed,
                       const std::vector<int>& frame_times) {
    const int rows = (count + cols - 1) / cols;
    Canvas sheet(cols * w, rows * h);
    // The callback draws straight onto the sheet at its frame's corner: frame 5 of a 32x24
    // animation in 4 columns starts at (32, 24). Drawing past the frame would land in a neighbour,
    // which is why text that moves in from outside is composed on a canvas of its own first.
    for (int i = 0; i < count; ++i) draw(sheet, (i % cols) * w, (i / cols) * h, i);
    sheet.save_png(dir / (nid + ".png"));
    ordered_json row;
    row["nid"] = nid;
    row["frame_x"] = cols;
    row["frame_y"] = rows;
    row["num_frames"] = count;
    row["speed"] = speed;
    // Without a list of times the row holds null and false, and `speed` is its only timing. A list
    // is joined into text such as "3,3,3,3,4,6,6,6" and should have one entry per frame.
    if (frame_times.empty()) {
      row["frame_times"] = nullptr;
      row["use_frame_time"] = false;
    } else {
      std::string text;
      for (size_t i = 0; i < frame_times.size(); ++i) text += (i ? "," : "") + std::to_string(frame_times[i]);
      row["frame_times"] = text;
      row["use_frame_time"] = true;
    }
    manifest.push_back(row);
  };
  auto word = [&](const std::string& text, Rgba ink) {
    // The text and colour are copied because the returned lambda outlives this call's arguments.
    // The font is captured by reference and lives until the function ends.
    return [&, text, ink](Canvas& c, int x, int y, int i) {
      // The word climbs one pixel per frame for four frames, then stays.
      const int rise = std::min(i, 4);
      // Opaque through frame 5, then 195 and 135 for frames 6 and 7. From frame 10 on the value
      // would be negative, so a longer animation needs a gentler fade.
      const int alpha = i < 6 ? 255 : 255 - (i - 5) * 60;
      draw_outlined_text(c, small, text, x + 2, y + 8 - rise, rgb(ink.r, ink.g, ink.b, alpha),
                         rgb(24, 24, 40, alpha));
    };
  };
  animation("MapMiss", 32, 24, 4, 8, word("Miss", rgb(232, 232, 248)), 50, {3, 3, 3, 3, 4, 6, 6, 6});
  animation("MapNoDamage", 48, 24, 4, 8, word("No Dmg", rgb(200, 200, 216)), 50, {3, 3, 3, 3, 4, 6, 6, 6});
  animation("MapSurprise", 16, 16, 4, 4,
            [](Canvas& c, int x, int y, int i) {
              const Rgba red = rgb(232, 48, 40);
              // In frame 0 the bar starts 2 pixels lower and is 2 shorter, so its bottom edge
              // stays put while the mark springs up in frame 1. Odd frames add the yellow box,
              // which makes it blink.
              c.fill_rect(x + 7, y + 2 + (i == 0 ? 2 : 0), 3, 8 - (i == 0 ? 2 : 0), red);
              c.fill_rect(x + 7, y + 12, 3, 2, red);
              if (i % 2) c.outline_rect(x + 5, y + 1, 7, 14, rgb(248, 232, 96));
            },
            75, {});
  animation("Warp", 32, 48, 8, 8,
            [](Canvas& c, int x, int y, int i) {
              // The column of light grows from 6 to 41 pixels in height while it narrows from 9 to
              // 2, standing on the frame's bottom edge throughout.
              const int h = 6 + i * 5;
              const Rgba glow = rgb(160, 216, 255, 200);
              c.fill_rect(x + 16 - (8 - i) / 2, y + 48 - h, 8 - i + 1, h, glow);
              // The remainders scatter four sparks without random numbers. They keep x within 4 to
              // 27 and y within 1 to 40, inside the 32x48 frame, and each spark climbs 5 pixels
              // per frame until it wraps to the bottom.
              for (int k = 0; k < 4; ++k) c.set(x + 4 + (k * 7 + i * 3) % 24, y + 40 - (k * 11 + i * 5) % 40, rgb(255, 255, 255));
            },
            60, {});
  animation("Swoosh", 32, 32, 4, 4,
            [](Canvas& c, int x, int y, int i) {
              // The arc lengthens from 40 to 100 degrees over the four frames, while its start
              // turns by 0.6 radians each time.
              for (int a = 0; a < 40 + i * 20; a += 3) {
                const double r = a * kPi / 180.0 + i * 0.6;
                c.set(x + 16 + static_cast<int>(12 * std::cos(r)), y + 16 + static_cast<int>(12 * std::sin(r)),
                      rgb(248, 248, 248, 220));
              }
            },
            50, {});
  animation("StatUpSpark", 16, 16, 5, 5,
            [](Canvas& c, int x, int y, int i) {
              // The arms grow from 1 to 5 pixels as the alpha falls from 255 to 95.
              const int r = 1 + i;
              const Rgba s = rgb(255, 248, 184, 255 - i * 40);
              c.hline(x + 8 - r, x + 8 + r, y + 8, s);
              c.vline(x + 8, y + 8 - r, y + 8 + r, s);
            },
            50, {});
  animation("LevelUpArrow", 16, 16, 4, 4,
            [](Canvas& c, int x, int y, int i) {
              const Rgba a = rgb(96, 232, 112);
              c.fill_triangle(x + 8, y + 2 + i, x + 3, y + 8 + i, x + 13, y + 8 + i, a);
              c.fill_rect(x + 6, y + 8 + i, 4, 5, a);
            },
            80, {});
  animation("LevelDownArrow", 16, 16, 4, 4,
            [](Canvas& c, int x, int y, int i) {
              const Rgba a = rgb(232, 80, 72);
              c.fill_triangle(x + 8, y + 13 - i, x + 3, y + 7 - i, x + 13, y + 7 - i, a);
              c.fill_rect(x + 6, y + 2 - i + 1, 4, 5, a);
            },
            80, {});
  // Level-up logos. The map one is placed with the unit's tile at (32, 16)
  // of its 80x32 frame: the words drop in over the unit, glint and fade.
  // The battle one spans the screen's width above the fight; it must run
  // past its frame 40, where the experience screen switches it to additive
  // blending for the closing flash.
  auto logo_words = [](const TtfFace& face, int w, int h) {
    Canvas words(w, h);
    draw_outlined_text(words, face, "Level Up!", 1, 0, rgb(248, 224, 96), rgb(96, 48, 16));
    return words;
  };
  const Canvas battle_ink = logo_words(TtfFace(dejavu_path("DejaVuSerif-Bold.ttf"), 13), 90, 20);
  const Canvas map_ink = logo_words(small, 56, 14);
  // Recolours the finished words for one frame. They are put together on a separate canvas, so
  // rows with a negative `top` do not spill into the frame above on the sheet.
  auto logo_frame = [&](Canvas& c, int x, int y, int w, int h, int top, int alpha, int glint) {
    // The frame width picks the lettering: 240 takes the battle words, while 80 is not above 80
    // and takes the map ones.
    const Canvas& logo_ink = w > 80 ? battle_ink : map_ink;
    Canvas frame(w, h);
    for (int yy = 0; yy < logo_ink.height(); ++yy)
      for (int xx = 0; xx < logo_ink.width(); ++xx) {
        Rgba px = logo_ink.get(xx, yy);
        if (px.a == 0) continue;
        // The glint is a slanted band 5 pixels wide that changes the colour but keeps the pixel's
        // alpha. A negative position turns it off; the callers pass -100.
        if (glint >= 0 && std::abs(xx - yy - glint) < 3) px = rgb(255, 255, 240, px.a);
        // Scaling the pixel's own alpha keeps soft letter edges in proportion. `alpha` must lie
        // within 0 to 255, or the narrowing cast gives a wrong value.
        px.a = static_cast<std::uint8_t>(px.a * alpha / 255);
        frame.blend((w - logo_ink.width()) / 2 + xx, top + yy, px);
      }
    c.paste(frame, x, y);
  };
  std::vector<int> two_ticks(24, 2);
  animation("LevelUpMap", 80, 32, 4, 24,
            [&](Canvas& c, int x, int y, int i) {
              // The words start wholly above the frame, since they are 14 pixels high, drop 3 per
              // frame to row 1 and settle at row 4 from frame 6.
              const int top = i < 6 ? -14 + i * 3 : 4;
              // Fades from 215 in frame 18 to 15 in frame 23. There is no lower limit here, so a
              // 25th frame would go negative; the frame count, this fade and two_ticks have to
              // change together.
              const int alpha = i < 18 ? 255 : 255 - (i - 17) * 40;
              logo_frame(c, x, y, 80, 32, top, alpha, i >= 8 && i < 18 ? (i - 8) * 10 : -100);
            },
            0, two_ticks);
  std::vector<int> battle_ticks(44, 2);
  animation("LevelUpBattle", 240, 40, 4, 44,
            [&](Canvas& c, int x, int y, int i) {
              Canvas band(240, 40);
              // Two gold lines open from the middle, 12 pixels to each side per frame, and reach
              // the full width at frame 10. From frame 36 they lose 20 alpha per frame and are
              // gone at frame 43, the last.
              const int reach = std::min(120, i * 12);
              const int fade = i < 36 ? 160 : std::max(0, 160 - (i - 35) * 20);
              for (int xx = 120 - reach; xx < 120 + reach; ++xx) {
                band.hline(xx, xx, 8, rgb(248, 216, 96, fade));
                band.hline(xx, xx, 31, rgb(248, 216, 96, fade));
              }
              c.paste(band, x, y);
              const int alpha = i < 10 ? i * 25 : (i < 36 ? 255 : std::max(0, 255 - (i - 35) * 30));
              logo_frame(c, x, y, 240, 40, 10, alpha, i >= 14 && i < 34 ? (i - 14) * 5 : -100);
            },
            0, battle_ticks);
  // Stat change numbers: the figure pops up a step, then holds.
  auto change_number = [&](const std::string& text, Rgba ink) {
    return [&, text, ink](Canvas& c, int x, int y, int i) {
      // The frame's left edge lies 3 pixels inside the stat's value.
      Canvas frame(24, 14);
      // The figure starts at row 4, moves to row 2 and rests at row 0 from frame 2 on.
      draw_outlined_text(frame, small, text, 5, i < 3 ? 4 - i * 2 : 0, ink, rgb(24, 24, 40));
      c.paste(frame, x, y);
    };
  };
  animation("LevelUpNumber1", 24, 14, 4, 4, change_number("+1", rgb(248, 248, 248)), 60, {});
  animation("LevelUpNumber2", 24, 14, 4, 4, change_number("+2", rgb(248, 248, 248)), 60, {});
  animation("LevelDownNumber1", 24, 14, 4, 4, change_number("-1", rgb(200, 120, 232)), 60, {});
  // Two units' bond grew: a heart rises over the unit's head and fades.
  // 48×48 frames, the unit's tile in the middle, as a sprite attaches them.
  animation("support_up", 48, 48, 4, 8,
            [](Canvas& c, int x, int y, int i) {
              // The heart rises one pixel per frame and is opaque through frame 4, then fades over
              // 200, 145 and 90.
              const int alpha = i < 5 ? 255 : 255 - (i - 4) * 55;
              const int top = y + 12 - i;
              const Rgba pink = rgb(248, 104, 152, alpha);
              c.fill_circle(x + 21, top + 2, 2, pink);
              c.fill_circle(x + 26, top + 2, 2, pink);
              c.fill_triangle(x + 19, top + 3, x + 28, top + 3, x + 23, top + 8, pink);
              c.set(x + 21, top + 1, rgb(255, 224, 232, alpha));
              const Rgba green = rgb(96, 232, 112, alpha);
              c.fill_triangle(x + 31, top + 2, x + 29, top + 5, x + 33, top + 5, green);
              c.vline(x + 31, top + 5, top + 7, green);
            },
            60, {});
  // The duel marks are added through the same helper, so they are saved and listed like the
  // others. This has to happen before the manifest is written.
  add_duel_marks(animation);
  write_project_json(dir / "animations.json", manifest);
  std::cout << "map animations: " << manifest.size() << "\n";
}

}  // namespace qv::tools
