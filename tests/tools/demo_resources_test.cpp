// The committed demo resources and engine images agree with their manifests:
// every file a manifest row names exists, and every cell, frame or tile that
// a row points at lies inside its sheet. A generator change that renames or
// drops a file without updating its manifest (or the reverse) fails here.

#include "harness/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Checks that the demo project's JSON manifests and the engine's own images agree with the files
// on disk. Tests walk the rows of a manifest, build the file names those rows imply, and pass them
// to expect_file for existence or to expect_inside for a rectangle in pixels. Image sizes come
// from png_size, which reads only the file header, so nothing here decodes pixels. The helpers
// mostly record failures without stopping, so one run can report several broken rows, while
// read_json throws and ends the test that called it. The tests share no state beyond the files
// they read.
fs::path resources() { return qv::test::source_dir() / "demo.qvproj" / "resources"; }

// Throws when the file cannot be opened, and json::parse throws on malformed text, so a missing
// manifest fails the test instead of passing as an empty list.
json read_json(const fs::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  return json::parse(in);
}

// The zero defaults double as the "not a readable PNG" result of png_size, and no rectangle of
// positive size fits inside 0x0.
struct Size {
  int width = 0;
  int height = 0;
};

// Width and height from a PNG file's header chunk.
Size png_size(const fs::path& path) {
  // 24 bytes are just enough: 8 of signature, 4 of chunk length, 4 of chunk type, then width at
  // offset 16 and height at offset 20. A missing or shorter file leaves the stream failed and
  // gives the zero size.
  std::ifstream in(path, std::ios::binary);
  std::array<unsigned char, 24> head{};
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  if (!in || head[1] != 'P' || head[2] != 'N' || head[3] != 'G') return {};
  // PNG stores integers with the high byte first. The bytes 0, 0, 1, 0 give 256. Each byte is
  // widened to an unsigned 32-bit value before the shift so that a high first byte does not shift
  // into the sign bit of an int.
  auto be32 = [&](int at) {
    return static_cast<int>((std::uint32_t(head[at]) << 24) | (std::uint32_t(head[at + 1]) << 16) |
                            (std::uint32_t(head[at + 2]) << 8) | std::uint32_t(head[at + 3]));
  };
  return {be32(16), be32(20)};
}

// Reads a chunk folder: its files in ".orderkeys" order, arrays joined.
json read_chunks(const fs::path& dir) {
  json out = json::array();
  for (const auto& name : read_json(dir / ".orderkeys")) {
    const fs::path file = dir / (name.get<std::string>() + ".json");
    // A listed chunk that is missing is recorded as a failure and then skipped, so the remaining
    // chunks are still joined and checked by the caller.
    EXPECT_TRUE(fs::exists(file)) << file;
    if (!fs::exists(file)) continue;
    for (const auto& row : read_json(file)) out.push_back(row);
  }
  return out;
}

void expect_file(const fs::path& path) { EXPECT_TRUE(fs::is_regular_file(path)) << "missing " << path; }

// The right and bottom edges may touch the border: in a sheet 128 wide, a cell 16 wide passes at x
// = 112 and fails at x = 113. A sheet that is missing counts as 0x0 and fails too.
void expect_inside(const fs::path& sheet, int x, int y, int w, int h) {
  const Size s = png_size(sheet);
  EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= s.width && y + h <= s.height)
      << sheet.filename() << ": (" << x << ", " << y << ", " << w << ", " << h << ") outside "
      << s.width << "x" << s.height;
}

// Manifest rows come in two shapes, a bare string or an object with a "nid" key; an object without
// that key throws.
std::string nid_of(const json& row) {
  return row.is_string() ? row.get<std::string>() : row.at("nid").get<std::string>();
}

TEST(DemoResources, EveryKindFolderHoldsItsManifestOrDataFolder) {
  const std::vector<std::string> kinds = {
      "icons16", "icons32", "icons80", "portraits", "animations", "panoramas", "fonts", "map_icons",
      "map_sprites", "combat_palettes", "combat_anims", "combat_effects", "music", "sfx", "tilesets",
      "tilemaps"};
  for (const std::string& kind : kinds) {
    SCOPED_TRACE(kind);
    ASSERT_TRUE(fs::is_directory(resources() / kind));
    // Palettes and tilemaps are split into one file per entry, so their folder is recognised by
    // its ".orderkeys" list; the other kinds keep a single manifest named after the folder.
    if (kind == "combat_palettes")
      expect_file(resources() / kind / "palette_data" / ".orderkeys");
    else if (kind == "tilemaps")
      expect_file(resources() / kind / "tilemap_data" / ".orderkeys");
    else
      expect_file(resources() / kind / (kind + ".json"));
  }
}

TEST(DemoResources, ImageManifestRowsHaveTheirFilesAndCells) {
  const std::vector<std::pair<std::string, std::pair<int, int>>> icon_kinds = {
      {"icons16", {16, 16}}, {"icons32", {32, 32}}, {"icons80", {80, 72}}};
  for (const auto& [kind, cell] : icon_kinds)
    for (const auto& row : read_json(resources() / kind / (kind + ".json"))) {
      const fs::path sheet = resources() / kind / (nid_of(row) + ".png");
      expect_file(sheet);
      // Only object rows can name sub-icons. Each index is a column and a row counted in cells:
      // [2, 1] in icons80 is the rectangle at (160, 72), so the sheet must be at least 240x144.
      if (row.is_object() && row.contains("subicon_dict"))
        for (const auto& [name, index] : row["subicon_dict"].items())
          expect_inside(sheet, index[0].get<int>() * cell.first, index[1].get<int>() * cell.second,
                        cell.first, cell.second);
    }
  for (const std::string kind : {"portraits", "animations", "map_icons"})
    for (const auto& row : read_json(resources() / kind / (kind + ".json")))
      expect_file(resources() / kind / (nid_of(row) + ".png"));
  for (const auto& row : read_json(resources() / "portraits" / "portraits.json")) {
    const Size s = png_size(resources() / "portraits" / (nid_of(row) + ".png"));
    EXPECT_EQ(s.width, 128);
    EXPECT_EQ(s.height, 112);
  }
  for (const auto& row : read_json(resources() / "map_sprites" / "map_sprites.json")) {
    const fs::path dir = resources() / "map_sprites";
    // Measuring from the origin sets a minimum size, not an exact one, unlike the portrait check
    // above.
    expect_inside(dir / (nid_of(row) + "-stand.png"), 0, 0, 192, 144);
    expect_inside(dir / (nid_of(row) + "-move.png"), 0, 0, 192, 160);
  }
  for (const auto& row : read_json(resources() / "panoramas" / "panoramas.json")) {
    const std::string nid = row[0];
    const int frames = row[1];
    // A single frame has no number in its file name; several are numbered from 0, so three frames
    // need nid0.png, nid1.png and nid2.png.
    if (frames == 1) expect_file(resources() / "panoramas" / (nid + ".png"));
    for (int i = 0; frames > 1 && i < frames; ++i)
      expect_file(resources() / "panoramas" / (nid + std::to_string(i) + ".png"));
  }
}

TEST(DemoResources, FontGlyphCellsLieOnTheirSheets) {
  for (const auto& row : read_json(resources() / "fonts" / "fonts.json")) {
    const std::string nid = row.at("nid");
    SCOPED_TRACE(nid);
    const fs::path sheet = resources() / "fonts" / (nid + ".png");
    expect_file(sheet);
    ASSERT_TRUE(fs::exists(resources() / "fonts" / (nid + ".idx")));
    EXPECT_TRUE(row.at("palettes").contains(row.at("default_color").get<std::string>()));
    std::ifstream idx(resources() / "fonts" / (nid + ".idx"));
    // These defaults hold until a "width", "height" or "stacked" line changes them, and each glyph
    // is measured with the values in force when its line is read, so such lines must precede the
    // glyphs they apply to.
    int width = 8, height = 16, glyphs = 0;
    bool stacked = false;
    for (std::string line; std::getline(idx, line);) {
      std::istringstream words(line);
      std::vector<std::string> w;
      for (std::string word; words >> word;) w.push_back(word);
      if (w.empty()) continue;
      if (w[0] == "width") width = std::stoi(w[1]);
      else if (w[0] == "height") height = std::stoi(w[1]);
      else if (w[0] == "stacked") stacked = true;
      else if (w.size() >= 4) {
        ++glyphs;
        // The second and third words are the column and row of the cell. With 8x16 cells, column 3
        // and row 2 start at (24, 32). A stacked font needs twice the height below that point,
        // though rows still advance by one height.
        expect_inside(sheet, std::stoi(w[1]) * width, std::stoi(w[2]) * height, width,
                      stacked ? 2 * height : height);
      }
    }
    // Guards against an index whose lines are not recognised as glyphs, where the loop would check
    // nothing and pass.
    EXPECT_GT(glyphs, 10);
  }
}

TEST(DemoResources, BattleAnimationsNameExistingFramesSheetsAndPalettes) {
  std::set<std::string> palettes;
  for (const auto& p : read_chunks(resources() / "combat_palettes" / "palette_data")) palettes.insert(p[0]);
  // Shared by weapon animations and effects, whose records both hold "frames" and "poses". The
  // frame names must be collected first, because the poses are then checked against them.
  auto check_poses = [&](const json& record, const fs::path& sheet) {
    expect_file(sheet);
    std::set<std::string> frames;
    for (const auto& f : record.at("frames")) {
      frames.insert(f[0].get<std::string>());
      expect_inside(sheet, f[1][0], f[1][1], f[1][2], f[1][3]);
    }
    for (const auto& pose : record.at("poses"))
      for (const auto& command : pose[1])
        if (command[0] == "frame") {
          // The frame's name is the second argument of a "frame" command; other commands are not
          // checked.
          EXPECT_TRUE(frames.count(command[1][1])) << command;
        }
  };
  for (const auto& anim : read_json(resources() / "combat_anims" / "combat_anims.json")) {
    for (const auto& weapon : anim.at("weapon_anims"))
      check_poses(weapon, resources() / "combat_anims" /
                              (anim.at("nid").get<std::string>() + "-" + weapon.at("nid").get<std::string>() + ".png"));
    // The second element of each pair must name a palette from the chunk folder read at the start.
    for (const auto& pair : anim.at("palettes")) EXPECT_TRUE(palettes.count(pair[1])) << pair;
  }
  for (const auto& effect : read_json(resources() / "combat_effects" / "combat_effects.json")) {
    check_poses(effect, resources() / "combat_effects" / (effect.at("nid").get<std::string>() + ".png"));
    for (const auto& pair : effect.at("palettes")) EXPECT_TRUE(palettes.count(pair[1])) << pair;
  }
}

TEST(DemoResources, TilemapsUseExistingTilesOfTheirTilesets) {
  const fs::path dir = resources() / "tilesets";
  std::set<std::string> sets;
  for (const auto& set : read_json(dir / "tilesets.json")) {
    const std::string nid = set.at("nid");
    sets.insert(nid);
    expect_file(dir / (nid + ".png"));
    // Columns count from 0 and are 16 pixels wide, so column 3 needs an image at least 64 wide. A
    // tileset without autotiles needs no second image.
    if (!set.at("autotiles").empty()) {
      const Size autos = png_size(dir / (nid + "_autotiles.png"));
      for (const auto& [pos, column] : set.at("autotiles").items())
        EXPECT_LE((column.get<int>() + 1) * 16, autos.width);
      EXPECT_EQ(autos.height, 256);
    }
  }
  const json maps = read_chunks(resources() / "tilemaps" / "tilemap_data");
  // With no maps, the loop below would pass without checking anything.
  ASSERT_FALSE(maps.empty());
  for (const auto& map : maps) {
    const int width = map.at("size")[0], height = map.at("size")[1];
    for (const auto& layer : map.at("layers"))
      for (const auto& [pos, tile] : layer.at("sprite_grid").items()) {
        // Grid keys are "x,y" text: "12,7" becomes x = 12 and y = 7, which must lie within the
        // map's size in tiles.
        const int x = std::stoi(pos.substr(0, pos.find(','))), y = std::stoi(pos.substr(pos.find(',') + 1));
        EXPECT_TRUE(x >= 0 && y >= 0 && x < width && y < height) << pos;
        const std::string set = tile[0];
        EXPECT_TRUE(sets.count(set));
        // The tile's position in its set is counted in tiles, so [3, 5] is the 16x16 square at
        // (48, 80).
        expect_inside(dir / (set + ".png"), tile[1][0].get<int>() * 16, tile[1][1].get<int>() * 16, 16, 16);
      }
  }
}

TEST(DemoResources, SoundRowsHaveTheirOggFiles) {
  for (const auto& row : read_json(resources() / "music" / "music.json")) {
    const std::string nid = row[0];
    expect_file(resources() / "music" / (nid + ".ogg"));
    // The second and third fields are flags; each one that is true requires a further file beside
    // the main song.
    if (row[1].get<bool>()) expect_file(resources() / "music" / (nid + "-intro.ogg"));
    if (row[2].get<bool>()) expect_file(resources() / "music" / (nid + "-battle.ogg"));
  }
  std::set<std::string> effects;
  for (const auto& row : read_json(resources() / "sfx" / "sfx.json")) {
    effects.insert(row[0].get<std::string>());
    expect_file(resources() / "sfx" / (row[0].get<std::string>() + ".ogg"));
  }
  // Every footstep the walking schedules play.
  for (const std::string step : {"Flier", "Mounted1", "Mounted2", "Mounted3", "Armor1", "Armor2",
                                 "Infantry1", "Infantry2", "Mogall"})
    EXPECT_TRUE(effects.count("Map_Step_" + step)) << step;
}

TEST(EngineAssets, FallbackTileIconAndPlatformsExist) {
  const fs::path assets = qv::test::source_dir() / "assets";
  expect_file(assets / "sprites" / "bg_black_tile.png");
  expect_file(assets / "sprites" / "menu_bg_base.png");
  expect_file(assets / "favicon.ico");
  // The minimap's pins: one 4x4 square per built-in team; its viewport
  // marker: the 15 x 10 tile window at 4 pixels a tile plus a border.
  EXPECT_EQ(png_size(assets / "sprites" / "Minimap_Sprites.png").width, 16);
  EXPECT_EQ(png_size(assets / "sprites" / "Minimap_Sprites.png").height, 4);
  // 15 x 4 + 2 = 62 across and 10 x 4 + 2 = 42 down, the border adding 2 pixels in each direction.
  EXPECT_EQ(png_size(assets / "sprites" / "Minimap_Cursor.png").width, 62);
  EXPECT_EQ(png_size(assets / "sprites" / "Minimap_Cursor.png").height, 42);
  expect_file(assets / "resources" / "platforms" / "Arena-Melee.png");
  expect_file(assets / "resources" / "platforms" / "Arena-Ranged.png");
  // Window bases are cut into 8×8 pieces. The HUD's box and bar
  // backgrounds, the message window's tails and the mode screen's banners
  // are drawn whole, never cut, at the sizes their layouts need.
  const std::set<std::string> drawn_whole{"unit_info_bg", "health_bar2_bg", "message_bg_tail",
                                          "message_bg_thought_tail", "mode_bg", "mode_bg_highlight"};
  for (const auto& entry : fs::directory_iterator(assets / "sprites")) {
    const std::string stem = entry.path().stem().string();
    // "_bg" may stand anywhere in the name, so menu_bg_base is included; name_tag is the one base
    // checked without it.
    if (stem.find("_bg") == std::string::npos && stem != "name_tag") continue;
    if (drawn_whole.count(stem)) continue;
    const Size s = png_size(entry.path());
    EXPECT_EQ(s.width % 8, 0) << stem;
    EXPECT_EQ(s.height % 8, 0) << stem;
  }
}

}  // namespace
