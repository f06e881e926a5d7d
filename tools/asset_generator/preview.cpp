// Developer previews: draws sample lines with the generated bitmap fonts the
// way the engine reads them (cells from the ".idx" index, advances, stacked
// cells), enlarged three times, so the sheets can be checked by eye.

#include "asset_generator/canvas.h"
#include "asset_generator/generators.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace qv::tools {

namespace {

// x and y are pixel positions in the sheet, already multiplied by the cell size; advance is the
// pen step in pixels.
struct Glyph {
  int x, y, advance;
};

struct Index {
  int width = 8, height = 16;
  bool stacked = false, upper = false;
  int space_offset = 0;
  std::map<std::string, Glyph> glyphs;
};

// Glyph lines are scaled with the cell size known so far, so the width and height lines must come
// before them. With 8×16 cells, "A 2 1 6" gives x 16, y 16 and an advance of 6.
Index read_index(const std::filesystem::path& path) {
  Index idx;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    if (w[0] == "width") idx.width = std::stoi(w[1]);
    else if (w[0] == "height") idx.height = std::stoi(w[1]);
    else if (w[0] == "stacked") idx.stacked = true;
    else if (w[0] == "alluppercase") idx.upper = true;
    else if (w[0] == "space_offset") idx.space_offset = std::stoi(w[1]);
    else if (w.size() >= 4) {
      // Lines are split at blanks, so the blank's own glyph has to be spelled out as a word.
      const std::string key = w[0] == "space" ? " " : w[0];
      idx.glyphs[key] = Glyph{std::stoi(w[1]) * idx.width, std::stoi(w[2]) * idx.height,
                              std::stoi(w[3])};
    }
  }
  return idx;
}

// Draws byte by byte and returns the pen position after the last glyph. A byte without an entry
// shows the sheet's first cell and advances 8.
int draw_line(Canvas& out, const Canvas& sheet, const Index& idx, const std::string& text, int x,
              int y) {
  for (char ch : text) {
    std::string key(1, ch);
    // Such a font has its letters under capital keys; in ASCII 'a' (97) less 32 is 'A' (65).
    if (idx.upper && ch >= 'a' && ch <= 'z') key = std::string(1, static_cast<char>(ch - 32));
    auto it = idx.glyphs.find(key);
    const Glyph g = it == idx.glyphs.end() ? Glyph{0, 0, 8} : it->second;
    // A stacked glyph has a second cell right below the first. It goes down first at the same
    // spot, so that the upper cell lies over it.
    if (idx.stacked) out.paste(sheet.crop(g.x, g.y + idx.height, idx.width, idx.height), x, y);
    out.paste(sheet.crop(g.x, g.y, idx.width, idx.height), x, y);
    x += g.advance + idx.space_offset;
  }
  return x;
}

}  // namespace

void generate_font_preview(const std::filesystem::path& resources_dir,
                           const std::filesystem::path& out_path) {
  const std::vector<std::string> fonts = {"text", "narrow", "small", "chapter", "convo",
                                          "info", "iconic", "rank", "stat", "short",
                                          "class", "number_small2", "number_small3",
                                          "number_big2", "text_numbers"};
  // Reserves 24 rows a font, 360 for these fifteen. The loop uses the cell height plus 2, so a
  // 16-pixel font takes 18, and the final crop drops the unused rows.
  Canvas out(240, 24 * static_cast<int>(fonts.size()), rgb(48, 72, 112));
  int y = 0;
  for (const std::string& nid : fonts) {
    const auto dir = resources_dir / "fonts";
    const Canvas sheet = load_png(dir / (nid + ".png"));
    const Index idx = read_index(dir / (nid + ".idx"));
    out.fill_rect(0, y, 240, idx.height, nid == "convo" ? rgb(232, 224, 200) : rgb(48, 72, 112));
    draw_line(out, sheet, idx, nid + ": The quick brown fox 0123456789 +12 -3 jumps! Ã©ñ", 2, y);
    y += idx.height + 2;
  }
  out.crop(0, 0, 240, y).scaled(3).save_png(out_path);
}

}  // namespace qv::tools

namespace qv::tools {

void generate_contact_sheet(const std::filesystem::path& folder, const std::filesystem::path& out_path,
                            int scale) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.path().extension() == ".png") files.push_back(entry.path());
  // Directory iteration has no specified order; sorting keeps the layout stable between runs.
  std::sort(files.begin(), files.end());
  const int width = 1200;
  // Lay the pictures out in rows, on a checker board that shows transparency.
  std::vector<std::pair<Canvas, std::pair<int, int>>> placed;
  int x = 0, y = 0, row_h = 0;
  for (const auto& f : files) {
    Canvas pic = load_png(f).scaled(scale);
    // With the width capped at the sheet's, a picture at x 0 passes the wrap test below and no row
    // is left empty.
    if (pic.width() > width) pic = pic.crop(0, 0, width, pic.height());
    // A 400-pixel picture at x 804 would end at 1204, past 1200, so it starts a new row 4 pixels
    // below the tallest picture of this one.
    if (x + pic.width() > width) {
      x = 0;
      y += row_h + 4;
      row_h = 0;
    }
    placed.push_back({pic, {x, y}});
    x += pic.width() + 4;
    row_h = std::max(row_h, pic.height());
  }
  // The height is known only after placing, which is why the pictures are collected first. The
  // extra row keeps the canvas from having no height when the folder holds no pictures.
  Canvas out(width, y + row_h + 1);
  for (int yy = 0; yy < out.height(); ++yy)
    for (int xx = 0; xx < width; ++xx)
      out.set(xx, yy, ((xx / 8 + yy / 8) % 2) ? rgb(200, 200, 200) : rgb(150, 150, 150));
  for (const auto& [pic, pos] : placed) out.paste(pic, pos.first, pos.second);
  out.save_png(out_path);
}

}  // namespace qv::tools

namespace qv::tools {

void generate_title_preview(const std::filesystem::path& root, const std::filesystem::path& out_path) {
  const auto sprites = root / "assets" / "sprites";
  const auto res = root / "demo.qvproj" / "resources";
  Canvas screen = load_png(res / "panoramas" / "title_background0.png");
  const Canvas logo = load_png(sprites / "logo.png");
  // Half the logo's height, held to 40..80, is the centre line. A logo 60 high has its centre at
  // 40 and its top at 10; one 100 high starts at 0.
  screen.paste(logo, 120 - logo.width() / 2, std::clamp(logo.height() / 2, 40, 80) - logo.height() / 2);
  const Canvas press = load_png(sprites / "press_start.png");
  // Cuts out the eighth 16-pixel strip of the sheet.
  screen.paste(press.crop(0, 7 * 16, press.width(), 16), 120 - press.width() / 2, 112);
  const Canvas option = load_png(sprites / "title_menu_dark.png");
  const Canvas option_hi = load_png(sprites / "title_menu_dark_highlight.png");
  const Canvas sheet = load_png(res / "fonts" / "chapter.png");
  const Index idx = read_index(res / "fonts" / "chapter.idx");
  const std::vector<std::string> entries = {"New Game", "Extras"};
  for (size_t i = 0; i < entries.size(); ++i) {
    // The 60 taken off here is added back below: the boxes land at y 100 and 124, the text at 98
    // and 122.
    const int y = 100 + static_cast<int>(i) * 24 - 60;
    screen.paste(i == 0 ? option_hi : option, 120 - option.width() / 2, y + 60);
    int width = 0;
    // Adds up the same advances as draw_line, so the text is centred. Unlike draw_line, at()
    // throws for a letter the index lacks.
    for (char ch : entries[i]) width += idx.glyphs.at(std::string(1, ch)).advance + idx.space_offset;
    draw_line(screen, sheet, idx, entries[i], 120 - width / 2, y + 58);
  }
  // A window with text, as menus draw them.
  const Canvas base = load_png(sprites / "menu_bg_base.png");
  Canvas window(64, 40);
  for (int y = 0; y < 40; y += 8)
    for (int x = 0; x < 64; x += 8) {
      // Builds the window from a 24×24 base of nine 8×8 tiles: the first and last column or row
      // take the edge tiles at 0 and 16, all between repeat the middle one at 8.
      const int sx = x == 0 ? 0 : (x == 56 ? 16 : 8), sy = y == 0 ? 0 : (y == 32 ? 16 : 8);
      window.paste(base.crop(sx, sy, 8, 8), x, y, false);
    }
  const Canvas text = load_png(res / "fonts" / "text.png");
  const Index text_idx = read_index(res / "fonts" / "text.idx");
  draw_line(window, text, text_idx, "Attack", 8, 4);
  draw_line(window, text, text_idx, "Wait", 8, 20);
  screen.paste(window, 4, 4);
  screen.paste(load_png(sprites / "menu_hand.png"), 0, 8);
  screen.scaled(3).save_png(out_path);
}

}  // namespace qv::tools
