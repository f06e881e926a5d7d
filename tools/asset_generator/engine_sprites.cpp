// The engine's own images (assets/sprites): window bases, cursors, menu
// pieces, map highlights, bars and title pieces. Each is drawn from
// primitives; the layout of every sheet that the engine cuts (cursor rows,
// highlight strips, bar caps, button rectangles) follows the cut rectangles
// the drawing code uses.

#include "asset_generator/canvas.h"
#include "asset_generator/generators.h"
#include "asset_generator/random_stream.h"
#include "asset_generator/ttf_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace qv::tools {

namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;

int g_written = 0;

void save(const fs::path& dir, const std::string& name, const Canvas& canvas) {
  canvas.save_png(dir / (name + ".png"));
  ++g_written;
}

// ---------------------------------------------------------------- windows

struct WindowStyle {
  std::string name;
  Rgba fill;
  Rgba border;
  Rgba bevel;
  int pattern;  // 0 plain, 1 dots, 2 diagonal lines, 3 checks
};

// A 24×24 nine-slice base: a rounded dark border, a light bevel inside it,
// a patterned fill, and a small stud on each corner so frames read as such.
Canvas window_base(const WindowStyle& s) {
  Canvas c(24, 24);
  c.fill_rect(1, 1, 22, 22, s.fill);
  for (int y = 3; y < 21; ++y)
    for (int x = 3; x < 21; ++x) {
      bool mark = false;
      switch (s.pattern) {
        case 1: mark = (x % 4 == 0 && y % 4 == 0); break;
        case 2: mark = ((x + y) % 6 == 0); break;
        case 3: mark = (((x / 2) + (y / 2)) % 2 == 0); break;
        default: break;
      }
      if (mark) c.set(x, y, lighter(s.fill, 0.12));
    }
  c.outline_rect(0, 0, 24, 24, s.border);
  c.outline_rect(1, 1, 22, 22, s.bevel);
  c.hline(2, 21, 22, darker(s.bevel, 0.35));
  c.vline(22, 2, 22, darker(s.bevel, 0.35));
  // Rounded outer corners.
  for (auto [x, y] : {std::pair{0, 0}, {23, 0}, {0, 23}, {23, 23}}) c.set(x, y, kTransparent);
  for (auto [x, y] : {std::pair{2, 2}, {21, 2}, {2, 21}, {21, 21}}) c.set(x, y, lighter(s.bevel, 0.5));
  return c;
}

// A larger base offers several edge and fill pieces, which the window
// builder picks at random: the fill gets scattered sparkles.
Canvas varied_window_base(const WindowStyle& s, RandomStream& rng) {
  Canvas c(40, 40);
  const Canvas small = window_base(s);
  // Corners from the small base, edges and fill repeated from its middle.
  for (int py = 0; py < 5; ++py)
    for (int px = 0; px < 5; ++px) {
      const int sx = px == 0 ? 0 : (px == 4 ? 16 : 8);
      const int sy = py == 0 ? 0 : (py == 4 ? 16 : 8);
      c.paste(small.crop(sx, sy, 8, 8), px * 8, py * 8, false);
    }
  for (int i = 0; i < 10; ++i) c.set(rng.range(10, 29), rng.range(10, 29), lighter(s.fill, 0.3));
  c.set(16, 0, lighter(s.border, 0.4));
  c.set(39, 20, lighter(s.border, 0.4));
  return c;
}

// ---------------------------------------------------------------- small pieces

Canvas menu_hand(bool rotated) {
  Canvas c(16, 16);
  const Rgba outline = rgb(40, 32, 32), skin = rgb(248, 224, 184), shade = rgb(208, 160, 120);
  // A pointing hand, finger to the right, inked in the canvas's left nine
  // columns only: menus draw the hand 12 pixels left of a row and bob it up
  // to 4 pixels right, so its fingertip stops short of the row's text.
  c.outline_rect(0, 5, 6, 9, outline);
  c.fill_rect(1, 6, 4, 7, skin);
  c.hline(5, 7, 5, outline);
  c.hline(5, 7, 8, outline);
  c.vline(8, 6, 7, outline);
  c.fill_rect(5, 6, 3, 2, skin);
  c.hline(1, 4, 9, shade);
  c.hline(1, 4, 11, shade);
  c.fill_rect(1, 12, 4, 1, shade);
  if (!rotated) return c;
  // Rotated a quarter turn: the finger points down, its tip on the
  // canvas's bottom row (the hand moved 7 pixels along first).
  constexpr int kRotatedShift = 7;
  Canvas r(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = kRotatedShift; x < 16; ++x) r.set(15 - y, x, c.get(x - kRotatedShift, y));
  return r;
}

Canvas gem(Rgba colour) {
  // Set on a window's top-left corner, over its frame: small enough that
  // it never reaches the first row's icon or text.
  Canvas c(9, 9);
  c.fill_triangle(4, 0, 8, 4, 0, 4, colour);
  c.fill_triangle(1, 5, 7, 5, 4, 8, darker(colour, 0.35));
  c.line(4, 0, 8, 4, darker(colour, 0.6));
  c.line(4, 0, 0, 4, darker(colour, 0.6));
  c.line(0, 4, 4, 8, darker(colour, 0.6));
  c.line(8, 4, 4, 8, darker(colour, 0.6));
  c.set(3, 2, rgb(255, 255, 255));
  c.set(4, 1, rgb(255, 255, 255));
  return c;
}

Canvas shimmer(int variant, Rgba colour) {
  // Small and packed to the right: screens set it into a window's corner
  // beside text that runs up to the window's inner margin.
  static constexpr std::array<std::array<int, 2>, 4> kSparkles{{{8, 2}, {7, 5}, {8, 6}, {6, 1}}};
  Canvas c(10, 8);
  for (int i = 0; i < 1 + variant; ++i) {
    const auto [x, y] = kSparkles[static_cast<std::size_t>(i)];
    c.set(x, y, colour);
    c.set(x - 1, y, lighter(colour, 0.4));
    c.set(x + 1, y, lighter(colour, 0.4));
    c.set(x, y - 1, lighter(colour, 0.4));
    c.set(x, y + 1, lighter(colour, 0.4));
  }
  return c;
}

// A strip of 16 animation frames of 16×16: a translucent square whose
// fill and inner border pulse through one cycle.
Canvas highlight_strip(Rgba colour) {
  Canvas c(256, 16);
  for (int f = 0; f < 16; ++f) {
    const double pulse = (std::sin(f / 16.0 * 2 * kPi) + 1) / 2;
    const Rgba fill = Rgba{colour.r, colour.g, colour.b, static_cast<std::uint8_t>(96 + 64 * pulse)};
    c.fill_rect(f * 16 + 1, 1, 14, 14, fill);
    c.outline_rect(f * 16, 0, 16, 16, Rgba{colour.r, colour.g, colour.b, 224});
    c.outline_rect(f * 16 + 1, 1, 14, 14, lighter(Rgba{colour.r, colour.g, colour.b, 160}, pulse * 0.5));
  }
  return c;
}

// 16 cells of 16×16 for the outline of a threat area. Cell i is the tile
// whose joined neighbours are the set bits of i (8 top, 4 left, 2 right,
// 1 bottom): a border runs along each side whose bit is 0, so cell 0 is a
// lone tile and cell 15 an inner one. Over a faint tint of the area, each
// border is a bright line with a darker line inside it.
Canvas boundary_strip(Rgba colour) {
  Canvas c(256, 16);
  const Rgba inner = darker(colour, 0.35);
  for (int i = 0; i < 16; ++i) {
    const int x = i * 16;
    c.fill_rect(x, 0, 16, 16, Rgba{colour.r, colour.g, colour.b, 48});
    if (!(i & 8)) c.fill_rect(x, 1, 16, 1, inner);
    if (!(i & 4)) c.fill_rect(x + 1, 0, 1, 16, inner);
    if (!(i & 2)) c.fill_rect(x + 14, 0, 1, 16, inner);
    if (!(i & 1)) c.fill_rect(x, 14, 16, 1, inner);
    if (!(i & 8)) c.fill_rect(x, 0, 16, 1, colour);
    if (!(i & 4)) c.fill_rect(x, 0, 1, 16, colour);
    if (!(i & 2)) c.fill_rect(x + 15, 0, 1, 16, colour);
    if (!(i & 1)) c.fill_rect(x, 15, 16, 1, colour);
  }
  return c;
}

// The map cursor, 32×32 cells: row 0 the passive frames, row 1 the red
// (targeting) frames, row 2 the active cell and then the formation pair
// (64, 64) and (96, 64), row 3 the green (turnwheel) frames. The brackets
// of a row's frames breathe in and out around the tile.
Canvas cursor_sheet() {
  Canvas c(128, 128);
  auto bracket = [&](int ox, int oy, int inset, Rgba colour) {
    const Rgba dark = darker(colour, 0.6);
    const int a = 8 + inset, b = 23 - inset, len = 4;
    for (auto [cx, cy, dx, dy] : {std::tuple{a, a, 1, 1}, {b, a, -1, 1}, {a, b, 1, -1}, {b, b, -1, -1}}) {
      for (int k = 0; k < len; ++k) {
        c.set(ox + cx + dx * k, oy + cy, colour);
        c.set(ox + cx, oy + cy + dy * k, colour);
        c.set(ox + cx + dx * k, oy + cy - dy, dark);
        c.set(ox + cx - dx, oy + cy + dy * k, dark);
      }
    }
  };
  const int insets[4] = {0, -1, -2, -1};
  const struct {
    int y;
    Rgba colour;
  } rows[] = {{0, rgb(248, 248, 248)}, {32, rgb(248, 72, 64)}, {96, rgb(96, 232, 96)}};
  for (const auto& row : rows)
    for (int f = 0; f < 4; ++f) bracket(f * 32, row.y, insets[f], row.colour);
  // Active: a solid frame around the tile.
  c.outline_rect(7, 71, 18, 18, rgb(248, 232, 96));
  c.outline_rect(8, 72, 16, 16, rgb(168, 120, 32));
  // Formation pair: on a formation tile (first) and elsewhere (second).
  for (int f = 0; f < 2; ++f) {
    const int ox = 64 + f * 32;
    const Rgba colour = f == 0 ? rgb(120, 184, 248) : rgb(152, 152, 168);
    bracket(ox, 64, 0, colour);
    c.fill_triangle(ox + 12, 70, ox + 20, 70, ox + 16, 75, colour);
  }
  return c;
}

// A copy of the cell with every empty pixel that touches the drawing
// (left, right, above or below) set to `edge`. Only pixels inside the cell
// are outlined, so a piece that runs out of its tile stays open there and
// joins the next tile's piece.
Canvas outlined(const Canvas& cell, Rgba edge) {
  Canvas out = cell;
  const auto drawn = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < cell.width() && y < cell.height() && cell.get(x, y).a != 0;
  };
  for (int y = 0; y < cell.height(); ++y)
    for (int x = 0; x < cell.width(); ++x)
      if (!drawn(x, y) && (drawn(x - 1, y) || drawn(x + 1, y) || drawn(x, y - 1) || drawn(x, y + 1)))
        out.set(x, y, edge);
  return out;
}

// The path pieces, 8 columns × 2 rows of 16×16, each cell where the path
// code cuts it: starts leaving right (0, 0), left (1, 1), up (0, 1), down
// (1, 0); heads arriving rightward (6, 0), leftward (7, 1), upward (6, 1),
// downward (7, 0); straights horizontal (3, 0) and vertical (2, 0); corners
// bottom-right (4, 0), left-top (5, 1), left-bottom (5, 0), top-right
// (4, 1). (2, 1) and (3, 1) stay empty. Each piece is a light band with a
// dark outline; the start is a round knob, the end an arrow head.
Canvas movement_arrows() {
  Canvas c(128, 32);
  const Rgba body = rgb(96, 176, 248), edge = rgb(24, 56, 136);
  enum Side { kUp = 1, kDown = 2, kLeft = 4, kRight = 8 };
  auto arm = [&](Canvas& cell, int sides) {
    if (sides & kUp) cell.fill_rect(6, 0, 4, 10, body);
    if (sides & kDown) cell.fill_rect(6, 6, 4, 10, body);
    if (sides & kLeft) cell.fill_rect(0, 6, 10, 4, body);
    if (sides & kRight) cell.fill_rect(6, 6, 10, 4, body);
  };
  auto place = [&](const Canvas& cell, int col, int row) { c.paste(outlined(cell, edge), col * 16, row * 16); };
  auto start = [&](int col, int row, int side) {
    Canvas cell(16, 16);
    arm(cell, side);
    cell.fill_circle(8, 8, 3, body);
    place(cell, col, row);
  };
  auto end = [&](int col, int row, int from, int dx, int dy) {
    Canvas cell(16, 16);
    arm(cell, from);
    // A head pointing along (dx, dy), its tip short of the far side so
    // that the outline closes it.
    const int cx = 8, cy = 8;
    if (dx != 0)
      cell.fill_triangle(cx - 3 * dx, cy - 6, cx - 3 * dx, cy + 5, cx + 5 * dx, cy, body);
    else
      cell.fill_triangle(cx - 6, cy - 3 * dy, cx + 5, cy - 3 * dy, cx, cy + 5 * dy, body);
    place(cell, col, row);
  };
  auto piece = [&](int col, int row, int sides) {
    Canvas cell(16, 16);
    arm(cell, sides);
    place(cell, col, row);
  };
  start(0, 0, kRight);
  start(1, 1, kLeft);
  start(0, 1, kUp);
  start(1, 0, kDown);
  end(6, 0, kLeft, 1, 0);
  end(7, 1, kRight, -1, 0);
  end(6, 1, kDown, 0, -1);
  end(7, 0, kUp, 0, 1);
  piece(3, 0, kLeft | kRight);
  piece(2, 0, kUp | kDown);
  piece(4, 0, kDown | kRight);
  piece(5, 1, kLeft | kUp);
  piece(5, 0, kLeft | kDown);
  piece(4, 1, kUp | kRight);
  return c;
}

Canvas bar_sheet(Rgba fill, const std::string& label, const TtfFace& face) {
  // Background (0, 0, 144, 24); left cap (0, 24, 3, 7); fill column
  // (3, 24, 1, 7); right cap (4, 24, 2, 7).
  Canvas c(144, 31);
  WindowStyle s{"bar", rgb(40, 48, 88), rgb(16, 16, 32), rgb(152, 168, 216), 0};
  const Canvas base = window_base(s);
  for (int x = 0; x < 144; x += 8) {
    const int sx = x == 0 ? 0 : (x >= 136 ? 16 : 8);
    c.paste(base.crop(sx, 0, 8, 8), x, 0, false);
    c.paste(base.crop(sx, 8, 8, 8), x, 8, false);
    c.paste(base.crop(sx, 16, 8, 8), x, 16, false);
  }
  c.fill_rect(10, 9, 102, 7, rgb(16, 16, 24));
  draw_shadowed_text(c, face, label, 114, 4, rgb(248, 248, 248), rgb(16, 16, 32));
  c.fill_rect(0, 24, 3, 7, darker(fill, 0.4));
  c.vline(3, 24, 30, fill);
  c.set(3, 25, lighter(fill, 0.5));
  c.fill_rect(4, 24, 2, 7, darker(fill, 0.4));
  return c;
}

Canvas buttons_sheet(const TtfFace& face) {
  // Rectangles cut by the screens: the arrows, (0, 66, 14, 13),
  // (0, 82, 18, 13), (0, 165, 37, 9) and (0, 165, 33, 9).
  Canvas c(48, 176);
  auto key = [&](int x, int y, int w, int h, const std::string& text, Rgba colour) {
    c.fill_rect(x, y, w, h, colour);
    c.outline_rect(x, y, w, h, darker(colour, 0.6));
    c.hline(x + 1, x + w - 2, y + 1, lighter(colour, 0.4));
    draw_shadowed_text(c, face, text, x + (w - face.text_width(text)) / 2, y + (h - face.line_height()) / 2,
                       rgb(248, 248, 248), darker(colour, 0.7));
  };
  // The direction keys of the options screen: left (1, 4), right (1, 19),
  // down (1, 34) and up (1, 50), each an arrow in an outlined key.
  c.fill_triangle(10, 6, 10, 13, 4, 9, rgb(248, 248, 248));
  c.outline_rect(1, 4, 13, 12, rgb(80, 80, 112));
  c.fill_triangle(5, 21, 5, 28, 11, 24, rgb(248, 248, 248));
  c.outline_rect(1, 19, 13, 12, rgb(80, 80, 112));
  c.fill_triangle(3, 38, 10, 38, 6, 44, rgb(248, 248, 248));
  c.outline_rect(1, 34, 12, 13, rgb(80, 80, 112));
  c.fill_triangle(3, 59, 10, 59, 6, 53, rgb(248, 248, 248));
  c.outline_rect(1, 50, 12, 13, rgb(80, 80, 112));
  key(0, 66, 14, 13, "X", rgb(72, 136, 72));
  key(0, 82, 18, 13, "Z", rgb(168, 72, 64));
  key(0, 98, 24, 13, "C", rgb(96, 96, 168));
  key(0, 114, 24, 13, "S", rgb(144, 112, 48));
  key(0, 130, 24, 13, "A", rgb(112, 72, 144));
  key(1, 149, 16, 9, "", rgb(96, 96, 168));  // the info key of the options screen
  key(0, 165, 37, 9, "", rgb(64, 64, 96));
  c.hline(4, 32, 169, rgb(168, 168, 200));
  return c;
}

Canvas framed_panel(int w, int h, const WindowStyle& s) {
  Canvas c(w, h);
  const Canvas base = window_base(s);
  for (int y = 0; y < h; y += 8)
    for (int x = 0; x < w; x += 8) {
      const int sx = x == 0 ? 0 : (x + 8 >= w ? 16 : 8);
      const int sy = y == 0 ? 0 : (y + 8 >= h ? 16 : 8);
      c.paste(base.crop(sx, sy, std::min(8, w - x), std::min(8, h - y)), x, y, false);
    }
  // The last column and row always come from the far edge pieces.
  c.paste(base.crop(16, 0, 8, 8), w - 8, 0, false);
  c.paste(base.crop(0, 16, 8, 8), 0, h - 8, false);
  c.paste(base.crop(16, 16, 8, 8), w - 8, h - 8, false);
  for (int x = 8; x < w - 8; x += 8) c.paste(base.crop(8, 16, 8, 8), x, h - 8, false);
  for (int y = 8; y < h - 8; y += 8) c.paste(base.crop(16, 8, 8, 8), w - 8, y, false);
  return c;
}

// Draws a picture given as rows of text ('#' the ink, '.' the outline,
// anything else left alone) with its top-left at (x, y).
void pixel_picture(Canvas& c, const std::vector<std::string>& rows, int x, int y, Rgba ink, Rgba outline) {
  for (std::size_t row = 0; row < rows.size(); ++row)
    for (std::size_t col = 0; col < rows[row].size(); ++col) {
      const char p = rows[row][col];
      if (p == '#') c.set(x + int(col), y + int(row), ink);
      else if (p == '.') c.set(x + int(col), y + int(row), outline);
    }
}

// Capitals of three by five pixels, for labels too small for a font.
void tiny_caps(Canvas& c, const std::string& word, int x, int y, Rgba ink) {
  static const std::map<char, std::vector<std::string>> glyphs = {
      {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
      {'E', {"###", "#..", "##.", "#..", "###"}}, {'F', {"###", "#..", "##.", "#..", "#.."}},
      {'O', {".#.", "#.#", "#.#", "#.#", ".#."}}, {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
  };
  for (const char letter : word) {
    const auto found = glyphs.find(letter);
    if (found != glyphs.end())
      for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
          if (found->second[std::size_t(row)][std::size_t(col)] == '#') c.set(x + col, y + row, ink);
    x += 4;
  }
}

Canvas icon_disc(int size, Rgba colour, const std::string& letter, const TtfFace& face) {
  Canvas c(size, size);
  c.fill_circle(size / 2, size / 2, size / 2 - 1, darker(colour, 0.5));
  c.fill_circle(size / 2, size / 2, size / 2 - 2, colour);
  draw_shadowed_text(c, face, letter, (size - face.text_width(letter)) / 2,
                     (size - face.line_height()) / 2, rgb(255, 255, 255), darker(colour, 0.6));
  return c;
}

Canvas banner(int w, int h, Rgba colour, const std::string& text, const TtfFace& face) {
  Canvas c(w, h);
  c.vertical_gradient(0, 4, w, h - 8, lighter(colour, 0.2), darker(colour, 0.3));
  c.hline(0, w - 1, 3, lighter(colour, 0.6));
  c.hline(0, w - 1, h - 4, darker(colour, 0.6));
  const int tx = (w - face.text_width(text)) / 2, ty = (h - face.line_height()) / 2;
  draw_outlined_text(c, face, text, tx, ty, rgb(248, 248, 248), darker(colour, 0.7));
  return c;
}

constexpr int kModeBannerHeight = 20;
constexpr int kModeBannerWidth = 80;

}  // namespace

void generate_engine_sprites(const fs::path& assets_dir) {
  const fs::path dir = assets_dir / "sprites";
  g_written = 0;
  RandomStream rng(6101);
  const TtfFace small(dejavu_path("DejaVuSansCondensed-Bold.ttf"), 8);
  const TtfFace text(dejavu_path("DejaVuSans.ttf"), 10);
  const TtfFace bold(dejavu_path("DejaVuSans-Bold.ttf"), 11);
  const TtfFace title(dejavu_path("DejaVuSerif-Bold.ttf"), 26);
  const TtfFace heading(dejavu_path("DejaVuSerif-Bold.ttf"), 14);

  // Fog and fallback tiles, the debug console veil.
  save(dir, "bg_black_tile", Canvas(16, 16, rgb(0, 0, 0)));
  {
    Canvas fow(16, 16, rgb(16, 16, 40, 128));
    for (int i = 0; i < 16; i += 4) fow.set(i, i, rgb(48, 48, 80, 128));
    save(dir, "bg_fow_tile", fow);
  }
  save(dir, "debug_bg", Canvas(240, 160, rgb(8, 8, 24, 192)));

  // Window bases (nine-slice, 8×8 pieces).
  const std::vector<WindowStyle> windows = {
      {"menu_bg_base", rgb(56, 80, 152), rgb(16, 24, 56), rgb(152, 184, 240), 1},
      {"menu_bg_brown", rgb(120, 80, 48), rgb(48, 24, 8), rgb(224, 184, 128), 2},
      {"menu_bg_clear", rgb(24, 32, 64, 128), rgb(16, 16, 32, 200), rgb(168, 184, 232, 200), 0},
      {"menu_bg_white", rgb(232, 228, 212), rgb(72, 64, 56), rgb(255, 255, 248), 0},
      {"menu_bg_green", rgb(48, 112, 72), rgb(16, 40, 24), rgb(152, 224, 168), 1},
      {"menu_bg_red", rgb(144, 48, 48), rgb(48, 16, 16), rgb(232, 152, 144), 1},
      {"menu_bg_dark", rgb(32, 32, 48), rgb(8, 8, 16), rgb(112, 112, 144), 3},
      {"menu_bg_achievement_dark", rgb(40, 32, 64), rgb(8, 8, 16), rgb(184, 160, 88), 2},
      {"help_bg_base", rgb(240, 232, 208), rgb(88, 72, 48), rgb(255, 252, 236), 0},
      {"name_tag", rgb(200, 168, 112), rgb(72, 48, 24), rgb(248, 224, 176), 0},
      {"message_bg_base", rgb(248, 244, 232), rgb(56, 48, 40), rgb(255, 255, 255), 0},
      {"menu_bg_purple", rgb(104, 56, 144), rgb(32, 16, 48), rgb(208, 168, 240), 1},
  };
  for (const WindowStyle& s : windows) save(dir, s.name, window_base(s));
  // Speech tails of the message window: drawn under its bottom edge (the
  // top two rows overlap the border), pointing down and right to the
  // speaker; the box flips them for the other side and for boxes below.
  {
    const Rgba fill = rgb(248, 244, 232), border = rgb(56, 48, 40);
    Canvas tail(16, 12);
    tail.fill_triangle(1, 0, 12, 0, 14, 11, border);
    tail.fill_triangle(3, 0, 11, 0, 13, 8, fill);
    tail.hline(1, 12, 0, fill);
    tail.hline(1, 12, 1, fill);
    save(dir, "message_bg_tail", tail);
    Canvas thought(16, 12);
    for (auto [cx, cy, r] : {std::tuple{4, 3, 3}, std::tuple{9, 7, 2}, std::tuple{13, 10, 1}}) {
      thought.fill_circle(cx, cy, r + 1, border);
      thought.fill_circle(cx, cy, r, fill);
    }
    save(dir, "message_bg_thought_tail", thought);
  }
  save(dir, "menu_bg_parchment", varied_window_base(
      {"menu_bg_parchment", rgb(216, 196, 152), rgb(88, 64, 32), rgb(248, 232, 192), 2}, rng));

  // Menu pieces.
  save(dir, "menu_hand", menu_hand(false));
  save(dir, "menu_hand_rotated", menu_hand(true));
  {
    // Drawn under the chosen row's text from the letters' lower half down:
    // a faint glow behind the letters, then a bright line under them, so
    // the bar never reads as a line struck through the words.
    Canvas h(16, 5);
    h.fill_rect(0, 0, 16, 3, rgb(248, 232, 136, 56));
    h.hline(0, 15, 3, rgb(248, 232, 136, 230));
    h.hline(0, 15, 4, rgb(168, 128, 40, 200));
    save(dir, "menu_highlight", h);
  }
  {
    Canvas h(8, 14);
    h.fill_rect(2, 0, 4, 14, rgb(120, 200, 248, 160));
    h.fill_rect(0, 1, 2, 12, rgb(200, 240, 255, 200));
    h.fill_rect(6, 1, 2, 12, rgb(200, 240, 255, 200));
    h.vline(3, 0, 13, rgb(144, 216, 248, 160));
    save(dir, "equipment_highlight", h);
  }
  save(dir, "menu_gem_small", gem(rgb(88, 184, 248)));
  save(dir, "menu_gem_brown", gem(rgb(184, 120, 64)));
  save(dir, "menu_shimmer1", shimmer(1, rgb(248, 248, 200)));
  save(dir, "menu_shimmer2", shimmer(2, rgb(200, 232, 255)));
  save(dir, "menu_shimmer3", shimmer(3, rgb(255, 216, 240)));
  save(dir, "menu_shimmer_green", shimmer(2, rgb(184, 248, 184)));
  save(dir, "menu_shimmer_red", shimmer(2, rgb(255, 192, 184)));
  save(dir, "menu_shimmer_purple", shimmer(2, rgb(224, 200, 255)));
  {
    Canvas tag = framed_panel(64, 16, windows[9]);
    save(dir, "trade_name", tag);
  }
  {
    Canvas low(96, 16);
    low.fill_rect(0, 2, 96, 12, rgb(0, 0, 32, 96));
    low.hline(0, 95, 2, rgb(255, 255, 255, 64));
    save(dir, "lowlight", low);
  }
  save(dir, "prep_top", banner(112, 16, rgb(72, 96, 168), "", text));
  // As tall as the title banners: five or six difficulty, permadeath or
  // growth choices stacked around the screen's middle keep their column
  // (and the cursor above the first) on the screen. 80 wide: the column's
  // centre is x 68, and the left dragon stands 28 pixels left of the
  // banner, so a wider banner pushes it off the screen's left edge.
  save(dir, "mode_bg", framed_panel(kModeBannerWidth, kModeBannerHeight, windows[6]));
  save(dir, "pennant_bg", banner(240, 16, rgb(56, 80, 152), "", text));
  {
    // The groove: a 5×5 back (2-pixel caps at either end, a 1-pixel middle
    // column between them) and a 1×3 fill column.
    Canvas back(5, 5);
    back.fill_rect(0, 0, 5, 5, rgb(24, 24, 40));
    back.hline(0, 4, 0, rgb(112, 120, 160));
    back.hline(0, 4, 4, rgb(112, 120, 160));
    back.vline(0, 0, 4, rgb(112, 120, 160));
    back.vline(4, 0, 4, rgb(112, 120, 160));
    save(dir, "groove_back", back);
    Canvas fill(1, 3);
    fill.set(0, 0, rgb(200, 240, 255));
    fill.set(0, 1, rgb(96, 200, 248));
    fill.set(0, 2, rgb(64, 152, 216));
    save(dir, "groove_fill", fill);
  }
  {
    // Cooldown overlay: eight 16×16 steps, each darker over a larger slice.
    Canvas cd(128, 16, rgb(255, 255, 255));
    for (int k = 0; k < 8; ++k)
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          const double angle = std::atan2(x - 7.5, -(y - 7.5));
          const double part = (angle < 0 ? angle + 2 * kPi : angle) / (2 * kPi);
          if (part >= (k + 1) / 8.0) cd.set(k * 16 + x, y, rgb(96, 96, 112));
        }
    save(dir, "icon_cooldown", cd);
  }
  {
    Canvas logo(24, 16);
    logo.fill_rect(0, 2, 24, 12, rgb(232, 208, 120));
    logo.outline_rect(0, 2, 24, 12, rgb(104, 72, 24));
    draw_shadowed_text(logo, small, "Info", 3, 2, rgb(72, 48, 16), rgb(248, 232, 176));
    save(dir, "help_logo", logo);
  }
  {
    // The support panel's column headings, drawn at (120, 11): the partner
    // names start 5 pixels in, the rank letters 70.
    Canvas header(104, 12);
    draw_shadowed_text(header, small, "Partner", 5, 1, rgb(248, 216, 96), rgb(96, 64, 16));
    draw_shadowed_text(header, small, "Ranks", 68, 1, rgb(248, 216, 96), rgb(96, 64, 16));
    save(dir, "support_words", header);
  }
  {
    // Gold labels, each where the screens cut it out: the status screen's
    // turn, funds, play-time clock, gold mark, team labels and the leader's
    // level and HP; the top row is the older words.
    const Rgba gold = rgb(248, 216, 96);
    const Rgba edge = rgb(96, 64, 16);
    Canvas words(96, 72);
    draw_outlined_text(words, small, "Turn", 1, 17, gold, edge);
    draw_outlined_text(words, small, "Level", 1, 1, gold, edge);
    draw_outlined_text(words, small, "HP", 36, 1, gold, edge);
    draw_outlined_text(words, small, "Funds", 1, 33, gold, edge);
    draw_outlined_text(words, small, "G", 41, 49, gold, edge);
    draw_outlined_text(words, small, "Lv", 1, 52, gold, edge);
    draw_outlined_text(words, small, "HP", 17, 52, gold, edge);
    draw_outlined_text(words, small, "Player", 57, 11, gold, edge);
    draw_outlined_text(words, small, "Enemy", 57, 19, gold, edge);
    draw_outlined_text(words, small, "Other", 57, 35, gold, edge);
    // The clock: a gold face with its hands at ten past two.
    words.fill_circle(40, 21, 6, edge);
    words.fill_circle(40, 21, 5, gold);
    words.vline(40, 17, 21, edge);
    words.line(40, 21, 43, 20, edge);
    save(dir, "golden_words", words);
  }

  // Map overlays.
  save(dir, "cursor", cursor_sheet());
  const std::vector<std::pair<std::string, Rgba>> highlights = {
      {"highlight_green", rgb(56, 200, 72)},     {"highlight_red", rgb(224, 48, 40)},
      {"highlight_lightred", rgb(248, 136, 128)}, {"highlight_lightblue", rgb(136, 192, 248)},
      {"highlight_blue", rgb(40, 96, 232)},       {"highlight_lightyellow", rgb(248, 240, 160)},
      {"highlight_yellow", rgb(232, 200, 32)},    {"highlight_lightpurple", rgb(200, 152, 240)},
      {"highlight_lightgreen", rgb(152, 240, 152)}, {"highlight_purple", rgb(152, 72, 216)},
  };
  for (const auto& [name, colour] : highlights) save(dir, name, highlight_strip(colour));
  save(dir, "boundary_red", boundary_strip(rgb(232, 48, 48)));
  save(dir, "boundary_purple", boundary_strip(rgb(168, 64, 216)));
  save(dir, "boundary_green", boundary_strip(rgb(64, 200, 80)));
  save(dir, "boundary_blue", boundary_strip(rgb(56, 112, 240)));
  save(dir, "movement_arrows", movement_arrows());
  {
    // Phase transition strip: nine 16×16 cells, from an empty cell to a
    // full diamond.
    Canvas strip(144, 16);
    for (int i = 0; i < 9; ++i) {
      const int r = i;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
          if (std::abs(x - 7.5) + std::abs(y - 7.5) <= r * 1.9)
            strip.set(i * 16 + x, y, rgb(0, 0, 0));
    }
    save(dir, "phase_transition", strip);
  }
  const std::vector<std::pair<std::string, Rgba>> teams = {
      {"player", rgb(48, 96, 216)}, {"enemy", rgb(200, 40, 40)},
      {"enemy2", rgb(136, 56, 184)}, {"other", rgb(48, 160, 64)}};
  const std::vector<std::string> phase_titles = {"Player Phase", "Enemy Phase", "Second Enemy Phase",
                                                 "Other Phase"};
  // A phase banner is a plate around its words, not a strip the width of
  // the screen: it slides out to the left by the screen's width, and a
  // wider plate would leave its empty end gliding across the map after the
  // words have gone.
  // A longer title widens its plate, keeping a margin on each side.
  constexpr int kPhaseBannerWidth = 144;
  const auto plate_width = [&](const std::string& title) {
    return std::max(kPhaseBannerWidth, (heading.text_width(title) + 24 + 1) / 2 * 2);
  };
  for (size_t i = 0; i < teams.size(); ++i)
    save(dir, "turnbanner_" + teams[i].first,
         banner(plate_width(phase_titles[i]), 40, teams[i].second, phase_titles[i], heading));
  // The enemy's banner for a level that turns the enemy's colour to blue.
  save(dir, "turnbanner_enemy_blue", banner(kPhaseBannerWidth, 40, rgb(48, 96, 216), "Enemy Phase", heading));
  for (const auto& [colour_name, colour] : std::vector<std::pair<std::string, Rgba>>{
           {"blue", rgb(48, 96, 216)}, {"red", rgb(200, 40, 40)},
           {"green", rgb(48, 160, 64)}, {"purple", rgb(136, 56, 184)}}) {
    save(dir, "combat_name_right_" + colour_name, framed_panel(72, 24, WindowStyle{
        "", lighter(colour, 0.1), darker(colour, 0.6), lighter(colour, 0.5), 0}));
    save(dir, "rescue_icon_" + colour_name, icon_disc(16, colour, "R", small));
    save(dir, "protect_" + colour_name + "_icon", icon_disc(16, colour, "P", small));
  }
  save(dir, "boss_icon", icon_disc(16, rgb(200, 40, 40), "B", small));
  save(dir, "elite_icon", icon_disc(16, rgb(200, 160, 40), "E", small));
  save(dir, "protect_icon", icon_disc(16, rgb(80, 160, 200), "P", small));
  save(dir, "droppable_icon", icon_disc(16, rgb(72, 184, 72), "D", small));
  {
    Canvas x2(16, 12);
    draw_outlined_text(x2, small, "x2", 1, 0, rgb(248, 248, 248), rgb(40, 40, 72));
    save(dir, "x2", x2);
    Canvas x4(16, 12);
    draw_outlined_text(x4, small, "x4", 1, 0, rgb(248, 248, 248), rgb(40, 40, 72));
    save(dir, "x4", x4);
  }

  // HUD boxes and bars.
  {
    // Laid out for the installed HUD: a face slot on the left, the name,
    // HP and bar in the middle, four combat numbers down the right edge.
    Canvas info = framed_panel(122, 48, windows[0]);
    info.fill_rect(5, 11, 32, 32, rgb(40, 56, 112));
    info.outline_rect(5, 11, 32, 32, rgb(152, 184, 240));
    info.vline(100, 5, 42, rgb(152, 184, 240));
    // Each of the four figures of the right column has its sign before it,
    // top to bottom: damage (a blade), attack speed (a wing), defence (a
    // shield) and magic (a star).
    const Rgba sign_ink = rgb(248, 232, 136);
    const Rgba sign_edge = rgb(24, 32, 72);
    const std::vector<std::vector<std::string>> signs = {
        {"....#", "...#.", "..#..", "##...", ".#..."},
        {"#....", "##...", "###..", ".###.", "..###"},
        {"#####", "#####", "#####", ".###.", "..#.."},
        {"..#..", "#####", ".###.", ".#.#.", "#...#"},
    };
    for (int row = 0; row < 4; ++row) pixel_picture(info, signs[std::size_t(row)], 102, 8 + 8 * row, sign_ink, sign_edge);
    save(dir, "unit_info_bg", info);
    Canvas bar_bg(56, 4);
    bar_bg.fill_rect(0, 0, 56, 4, rgb(24, 24, 40));
    bar_bg.outline_rect(0, 0, 56, 4, rgb(152, 168, 216));
    save(dir, "health_bar2_bg", bar_bg);
    Canvas bar(54, 2);
    for (int x = 0; x < 54; ++x) {
      bar.set(x, 0, mix(rgb(248, 232, 96), rgb(128, 240, 112), x / 53.0));
      bar.set(x, 1, mix(rgb(200, 176, 48), rgb(72, 184, 64), x / 53.0));
    }
    save(dir, "health_bar2", bar);
    save(dir, "icon_attackable_terrain", icon_disc(16, rgb(184, 120, 56), "T", small));
    Canvas hp(16, 8);
    draw_shadowed_text(hp, small, "HP", 0, -2, rgb(248, 216, 96), rgb(72, 48, 16));
    save(dir, "unit_info_hp", hp);
    Canvas slash(8, 8);
    slash.line(5, 0, 2, 7, rgb(248, 248, 248));
    save(dir, "unit_info_slash", slash);
    // The terrain box's two figures, defence and avoid, are labelled on
    // their rows.
    Canvas tile_box = framed_panel(48, 32, windows[0]);
    tiny_caps(tile_box, "DEF", 5, 16, rgb(248, 232, 136));
    tiny_caps(tile_box, "AVO", 5, 24, rgb(248, 232, 136));
    save(dir, "tile_info_quick_opaque", tile_box);
    save(dir, "tile_info_destructible_opaque", framed_panel(48, 40, windows[1]));
  }
  save(dir, "expbar", bar_sheet(rgb(248, 216, 64), "EXP", small));
  save(dir, "manabar", bar_sheet(rgb(96, 168, 248), "MP", small));
  {
    // The class name and level share the top row; the eight stat slots sit
    // in two columns of four rows from y 35 down to y 83 (plus a text line).
    Canvas level(160, 104);
    level.paste(framed_panel(160, 104, windows[0]), 0, 0);
    level.fill_rect(8, 20, 144, 1, rgb(152, 184, 240));
    level.vline(80, 30, 97, rgb(88, 112, 184));
    for (int row = 0; row < 4; ++row) {
      level.hline(8, 74, 46 + 16 * row, rgb(64, 80, 152));
      level.hline(86, 152, 46 + 16 * row, rgb(64, 80, 152));
    }
    save(dir, "level_screen", level);
    Canvas underline(48, 4);
    underline.fill_rect(0, 1, 48, 2, rgb(248, 216, 96));
    underline.hline(0, 47, 3, rgb(120, 88, 24));
    save(dir, "stat_underline", underline);
    // The class description under the promotion choice: two lines of text
    // from (8, 8), between the preview's platforms and the screen's bottom.
    Canvas description = framed_panel(228, 44, windows[0]);
    save(dir, "promotion_description", description);
  }
  {
    Canvas funds = framed_panel(64, 24, windows[1]);
    draw_shadowed_text(funds, small, "G", 52, 6, rgb(248, 216, 96), rgb(72, 48, 16));
    save(dir, "funds_display", funds);
    save(dir, "money_bg", framed_panel(64, 16, windows[1]));
  }
  save(dir, "buttons", buttons_sheet(small));
  {
    Canvas trade = framed_panel(112, 64, windows[0]);
    trade.hline(8, 103, 26, rgb(152, 184, 240));
    save(dir, "trade_window", trade);
    save(dir, "rescue_window", framed_panel(96, 48, windows[0]));
    save(dir, "give_window", framed_panel(96, 48, windows[4]));
  }
  {
    // Fading vignettes behind focused menus.
    for (const auto& [name, colour] : std::vector<std::pair<std::string, Rgba>>{
             {"focus_fade", rgb(0, 0, 0)}, {"focus_fade_red", rgb(96, 0, 0)},
             {"focus_fade_green", rgb(0, 72, 16)}}) {
      Canvas fade(240, 160);
      for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 240; ++x) {
          const double dx = (x - 119.5) / 120.0, dy = (y - 79.5) / 80.0;
          const double d = std::min(1.0, std::sqrt(dx * dx + dy * dy));
          fade.set(x, y, Rgba{colour.r, colour.g, colour.b, static_cast<std::uint8_t>(64 + 128 * d)});
        }
      save(dir, name, fade);
    }
  }
  {
    Canvas narration(240, 96);
    narration.vertical_gradient(0, 0, 240, 40, rgb(16, 16, 32, 224), rgb(16, 16, 32, 96));
    narration.hline(0, 239, 40, rgb(184, 160, 88));
    narration.vertical_gradient(0, 48, 240, 48, rgb(16, 16, 32, 160), rgb(16, 16, 32, 240));
    narration.hline(0, 239, 48, rgb(184, 160, 88));
    save(dir, "narration_window", narration);
  }
  {
    // Epilogue cards: a dusk backdrop framed in gold, with darker plates
    // under the titles and the record figures.
    const Rgba gold = rgb(184, 160, 88), plate = rgb(24, 20, 40);
    const auto card = [&] {
      Canvas c(240, 160);
      c.vertical_gradient(0, 0, 240, 160, rgb(40, 36, 72), rgb(16, 12, 32));
      c.outline_rect(2, 2, 236, 156, gold);
      c.outline_rect(4, 4, 232, 152, darker(gold, 0.6));
      return c;
    };
    Canvas ending = card();
    ending.fill_rect(12, 22, 112, 16, plate);
    ending.hline(12, 123, 38, gold);
    ending.fill_rect(132, 6, 100, 16, plate);
    save(dir, "endings_display", ending);

    Canvas paired = card();
    paired.fill_rect(12, 22, 112, 16, plate);
    paired.hline(12, 123, 38, gold);
    paired.fill_rect(116, 134, 112, 16, plate);
    paired.hline(116, 227, 133, gold);
    paired.fill_rect(132, 6, 100, 16, plate);
    paired.fill_rect(6, 135, 100, 16, plate);
    save(dir, "paired_endings_display", paired);
  }
  {
    Canvas flag(96, 12);
    for (int f = 0; f < 4; ++f) {
      const int x = f * 24;
      flag.vline(x + 3, 0, 11, rgb(88, 64, 40));
      for (int yy = 0; yy < 6; ++yy)
        flag.hline(x + 4, x + 15 + ((yy + f) % 4 == 0 ? 1 : 0), yy + 1 + ((yy + f) % 2), rgb(216, 56, 48));
    }
    save(dir, "objective_flag", flag);
  }
  {
    // The minimap sheet, 16 x 16 cells of 4 x 4. Every cell the minimap
    // uses has a look of its own, so a picture shows which cell a tile took:
    // the single terrains by colour; the shaped walls, rivers, sand, sea and
    // lava with arms toward the joined sides; coasts with water in the
    // corners by their shape number; cliffs as a line along their
    // orientation; doors and bridges by their run. Unused cells are black.
    Canvas minimap(64, 64, rgb(0, 0, 0));
    struct Cell {
      int x, y;
    };
    const auto cell = [&](int cx, int cy, Rgba c) { minimap.fill_rect(cx * 4, cy * 4, 4, 4, c); };
    const Rgba grass = rgb(112, 184, 80), sea = rgb(48, 88, 200), sand = rgb(216, 192, 128);
    struct Single {
      int cx, cy;
      Rgba colour;
    };
    const Single singles[] = {
        {1, 0, grass},                {2, 0, rgb(200, 96, 64)},   {3, 0, rgb(224, 160, 64)},
        {4, 0, rgb(232, 216, 72)},    {5, 0, rgb(152, 152, 168)}, {6, 0, rgb(128, 112, 104)},
        {7, 0, rgb(136, 88, 48)},     {8, 0, rgb(40, 120, 48)},   {9, 0, rgb(24, 80, 32)},
        {10, 0, sand},                {11, 0, rgb(152, 160, 80)}, {12, 0, rgb(176, 168, 152)},
        {13, 0, rgb(208, 200, 184)},  {14, 0, rgb(184, 48, 64)},  {15, 0, rgb(208, 168, 40)},
        {4, 1, rgb(136, 104, 72)},    {11, 1, rgb(120, 100, 80)}, {12, 1, rgb(240, 244, 248)},
        {13, 1, rgb(176, 184, 200)},  {14, 1, rgb(160, 128, 88)},
    };
    for (const Single& s : singles) cell(s.cx, s.cy, s.colour);
    // (0, 0): an unknown key or a coast with no common shape; a checker
    // that no terrain has (black is the minimap's colour key).
    for (int i = 0; i < 16; ++i) minimap.set(i % 4, i / 4, (i % 4 + i / 4) % 2 ? rgb(200, 0, 200) : rgb(40, 40, 40));
    // Doors: alone (7, 0) is a plain door; (6, 1) and (7, 1) the two halves.
    minimap.fill_rect(7 * 4 + 1, 0, 2, 4, rgb(88, 56, 32));
    cell(6, 1, rgb(136, 88, 48));
    minimap.vline(6 * 4 + 3, 4, 7, rgb(88, 56, 32));
    cell(7, 1, rgb(136, 88, 48));
    minimap.vline(7 * 4, 4, 7, rgb(88, 56, 32));
    // Bridges over water: planks across (0, 1) or along (8, 1).
    cell(0, 1, sea);
    minimap.fill_rect(0, 4 + 1, 4, 2, rgb(160, 120, 72));
    cell(8, 1, sea);
    minimap.fill_rect(8 * 4 + 1, 4, 2, 4, rgb(160, 120, 72));
    // Shaped keys: column = 1 left + 2 right + 4 up + 8 down joined.
    struct Shaped {
      int row;
      Rgba colour;
      Rgba ground;
    };
    const Shaped shaped[] = {{2, rgb(120, 120, 128), grass},
                             {3, rgb(72, 136, 232), grass},
                             {4, sand, rgb(176, 160, 104)},
                             {5, sea, rgb(200, 176, 120)},
                             {8, rgb(232, 104, 32), rgb(72, 40, 32)}};
    for (const Shaped& s : shaped)
      for (int bits = 0; bits < 16; ++bits) {
        const int x = bits * 4, y = s.row * 4;
        minimap.fill_rect(x, y, 4, 4, s.ground);
        minimap.fill_rect(x + 1, y + 1, 2, 2, s.colour);
        if (bits & 1) minimap.fill_rect(x, y + 1, 1, 2, s.colour);
        if (bits & 2) minimap.fill_rect(x + 3, y + 1, 1, 2, s.colour);
        if (bits & 4) minimap.fill_rect(x + 1, y, 2, 1, s.colour);
        if (bits & 8) minimap.fill_rect(x + 1, y + 3, 2, 1, s.colour);
      }
    // Coasts: shapes 0..12 at (0..7, 6) and (0..4, 7) as their table places
    // them, land with the bits of shape + 1 as water in the corners (a
    // pattern of its own for each); the lava coast three rows lower. Shape
    // 13 takes the lone sea (0, 5) and the snow cliffs below cover shape 4
    // (4, 7), as the cell tables place them.
    const Cell coast_cells[13] = {{0, 7}, {1, 7}, {2, 7}, {3, 7}, {4, 7}, {4, 6}, {6, 6},
                                  {2, 6}, {0, 6}, {5, 6}, {3, 6}, {7, 6}, {1, 6}};
    const std::tuple<Rgba, Rgba, int> coast_kinds[2] = {{sea, sand, 0}, {rgb(232, 104, 32), rgb(72, 40, 32), 3}};
    for (int shape = 0; shape < 13; ++shape)
      for (const auto& [water, ground, dy] : coast_kinds) {
        const int x = coast_cells[shape].x * 4, y = (coast_cells[shape].y + dy) * 4;
        minimap.fill_rect(x, y, 4, 4, ground);
        const Cell corners[4] = {{0, 0}, {3, 0}, {0, 3}, {3, 3}};
        for (int bit = 0; bit < 4; ++bit)
          if ((shape + 1) & (1 << bit)) minimap.set(x + corners[bit].x, y + corners[bit].y, water);
      }
    // Cliffs: horizontal, vertical, up-right and down-right; the desert
    // ones four cells right, the snow ones four left and a row down.
    for (const auto& [first, ground] :
         {std::pair{Cell{8, 6}, grass}, std::pair{Cell{12, 6}, sand}, std::pair{Cell{4, 7}, rgb(240, 244, 248)}}) {
      const Rgba rock = rgb(96, 72, 56);
      for (int i = 0; i < 4; ++i) {
        const int x = (first.x + i) * 4, y = first.y * 4;
        minimap.fill_rect(x, y, 4, 4, ground);
        switch (i) {
          case 0: minimap.hline(x, x + 3, y + 1, rock); break;
          case 1: minimap.vline(x + 1, y, y + 3, rock); break;
          case 2: minimap.line(x, y + 3, x + 3, y, rock); break;
          case 3: minimap.line(x, y, x + 3, y + 3, rock); break;
        }
      }
    }
    save(dir, "Minimap_Tiles", minimap);
    // One 4x4 pin per built-in team, in team order: player, enemy, enemy2,
    // other; a lighter centre keeps a pin readable on any terrain.
    Canvas pins(16, 4);
    const Rgba team_colours[4] = {rgb(48, 96, 248), rgb(232, 48, 40), rgb(160, 64, 200), rgb(56, 200, 72)};
    for (int i = 0; i < 4; ++i) {
      pins.fill_rect(i * 4, 0, 4, 4, team_colours[i]);
      pins.fill_rect(i * 4 + 1, 1, 2, 2, lighter(team_colours[i], 0.4));
    }
    save(dir, "Minimap_Sprites", pins);
    // The viewport marker: the 15 x 10 tile window at 4 pixels a tile, with
    // a pixel's border outside it (drawn one pixel up and left).
    Canvas viewport(62, 42);
    viewport.outline_rect(0, 0, 62, 42, rgb(248, 248, 248));
    save(dir, "Minimap_Cursor", viewport);
  }
  {
    // The eight 8 x 8 road pieces (the first unused). A road is 8 pixels
    // wide, rows (or columns) 4 to 11 of its tile, with a darker edge:
    // htop/hbot the upper and lower half of a horizontal road, vleft/vright
    // the halves of a vertical one, right_angle the quadrant of a turn that
    // holds its inner corner (open at the bottom left), diag_main a
    // diagonal stroke from the top-left corner to the bottom-right, and
    // diag_corner the bottom-left tip of such a stroke where it spills into
    // the quadrant beside it.
    Canvas routes(64, 8);
    const Rgba road = rgb(200, 168, 104), edge = rgb(120, 88, 48);
    const auto piece = [&](int index, auto inside, auto on_edge) {
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          if (inside(x, y)) routes.set(index * 8 + x, y, on_edge(x, y) ? edge : road);
    };
    piece(1, [](int, int y) { return y >= 4; }, [](int, int y) { return y == 4; });
    piece(2, [](int, int y) { return y <= 3; }, [](int, int y) { return y == 3; });
    piece(3, [](int x, int) { return x >= 4; }, [](int x, int) { return x == 4; });
    piece(4, [](int x, int) { return x <= 3; }, [](int x, int) { return x == 3; });
    piece(5, [](int x, int y) { return !(x <= 3 && y >= 4); },
          [](int x, int y) { return (y == 3 && x <= 4) || (x == 4 && y >= 3); });
    piece(6, [](int x, int y) { return std::abs(x - y) <= 3; }, [](int x, int y) { return std::abs(x - y) == 3; });
    piece(7, [](int x, int y) { return y - x >= 5; }, [](int x, int y) { return y - x == 5; });
    save(dir, "overworld_routes", routes);
  }
  {
    Canvas oc(320, 32);
    for (int f = 0; f < 10; ++f) {
      const int inset = f < 5 ? f / 2 : (9 - f) / 2;
      oc.outline_rect(f * 32 + 6 + inset, 6 + inset, 20 - 2 * inset, 20 - 2 * inset, rgb(248, 232, 96));
    }
    save(dir, "overworld_cursor", oc);
    Canvas marker(128, 8);
    for (int f = 0; f < 16; ++f)
      marker.fill_circle(f * 8 + 4, 4, 1 + (f % 8 < 4 ? f % 4 : 3 - f % 4), rgb(248, 248, 160));
    save(dir, "player_minimap_marker", marker);
    Canvas cm(8, 8);
    cm.outline_rect(0, 0, 8, 8, rgb(248, 64, 64));
    save(dir, "cursor_minimap_marker", cm);
    save(dir, "world_map_location_box", framed_panel(96, 24, windows[1]));
  }
  {
    Canvas vol(6, 8);
    vol.fill_rect(0, 0, 2, 8, rgb(72, 216, 72));
    vol.fill_rect(2, 0, 2, 8, rgb(232, 216, 48));
    vol.fill_rect(4, 0, 2, 8, rgb(232, 56, 48));
    save(dir, "sound_room_volume", vol);
    save(dir, "chapter_select_green", banner(192, 24, rgb(48, 144, 72), "", text));
    save(dir, "chapter_select_red_both", banner(192, 24, rgb(168, 48, 48), "", text));
  }

  // Title screen pieces.
  {
    // The title screen centres the logo at y 44 (half its height) and the
    // blinking "Press Start" at y 32: the lettering keeps to the lower part
    // of the picture, below the words' row, and the rows above stay clear.
    constexpr int kClearTop = 32;
    Canvas logo(200, 56 + kClearTop);
    const Canvas ink = title.render_text("QUORVANE", rgb(255, 255, 255));
    const int lx = (200 - ink.width()) / 2, ly = kClearTop + (56 - ink.height()) / 2;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (std::abs(dx) + std::abs(dy) <= 3)
          logo.paste(title.render_text("QUORVANE", rgb(24, 16, 48)), lx + dx, ly + dy);
    // The letters take a gold gradient from top to bottom.
    for (int y = 0; y < ink.height(); ++y)
      for (int x = 0; x < ink.width(); ++x)
        if (ink.get(x, y).a)
          logo.set(lx + x, ly + y, mix(rgb(255, 244, 176), rgb(208, 128, 32), double(y) / ink.height()));
    logo.hline(20, 179, kClearTop + 52, rgb(208, 160, 64));
    save(dir, "logo", logo);
  }
  {
    // Eight frames of 128×16 stacked vertically: the words brighten and fade.
    Canvas press(128, 128);
    const std::string words = "Press Start";
    for (int f = 0; f < 8; ++f) {
      const double glow = f / 7.0;
      const Rgba ink = mix(rgb(136, 136, 160), rgb(255, 255, 255), glow);
      const int x = (128 - bold.text_width(words)) / 2;
      draw_outlined_text(press, bold, words, x, f * 16 + 1, ink, rgb(24, 16, 48));
    }
    save(dir, "press_start", press);
  }
  {
    constexpr int kOptionWidth = 112;
    Canvas option(kOptionWidth, 20);
    option.vertical_gradient(0, 2, kOptionWidth, 16, rgb(24, 24, 56, 200), rgb(8, 8, 24, 200));
    option.hline(4, kOptionWidth - 5, 2, rgb(120, 120, 176));
    option.hline(4, kOptionWidth - 5, 17, rgb(64, 64, 112));
    save(dir, "title_menu_dark", option);
    Canvas hi(kOptionWidth, 20);
    hi.vertical_gradient(0, 2, kOptionWidth, 16, rgb(72, 88, 176, 224), rgb(32, 40, 112, 224));
    hi.hline(2, kOptionWidth - 3, 1, rgb(248, 232, 136));
    hi.hline(2, kOptionWidth - 3, 18, rgb(248, 232, 136));
    save(dir, "title_menu_dark_highlight", hi);
  }
  {
    Canvas player(224, 48);
    player.paste(framed_panel(224, 48, windows[6]), 0, 0);
    player.fill_triangle(20, 14, 20, 34, 36, 24, rgb(120, 232, 120));
    save(dir, "sound_player", player);
    Canvas variant = player;
    variant.fill_triangle(44, 14, 44, 34, 60, 24, rgb(232, 120, 96));
    save(dir, "sound_player_variant", variant);
    save(dir, "armory_portrait", armory_keeper_portrait());
    save(dir, "repair_portrait", repair_keeper_portrait());
  }
  // Title, naming and preparation menus.
  {
    // Save-slot banners in the difficulty modes' colours: plain, highlighted
    // (lighter, with a gold rim) and flickering (nearly white).
    const std::vector<std::pair<std::string, Rgba>> slot_colours = {
        {"green", rgb(48, 144, 72)}, {"red", rgb(168, 48, 48)}, {"blue", rgb(48, 88, 176)}};
    for (const auto& [name, colour] : slot_colours) {
      if (name != "green") save(dir, "chapter_select_" + name, banner(192, 24, colour, "", text));
      Canvas hi = banner(192, 24, lighter(colour, 0.3), "", text);
      hi.hline(0, 191, 2, rgb(248, 216, 96));
      hi.hline(0, 191, 21, rgb(248, 216, 96));
      save(dir, "chapter_select_" + name + "_highlight", hi);
      save(dir, "chapter_select_" + name + "_flicker", banner(192, 24, lighter(colour, 0.75), "", text));
    }
    // The dragon-head cursor beside title banners, facing right.
    Canvas dragon(16, 16);
    dragon.fill_triangle(1, 4, 12, 8, 1, 12, rgb(200, 72, 48));
    dragon.fill_triangle(3, 2, 7, 6, 2, 6, rgb(232, 184, 72));
    dragon.fill_triangle(12, 8, 15, 7, 12, 10, rgb(248, 232, 136));
    dragon.set(7, 7, rgb(16, 16, 16));
    save(dir, "cursor_dragon", dragon);
    Canvas mode_hi = framed_panel(kModeBannerWidth, kModeBannerHeight, windows[6]);
    mode_hi.outline_rect(1, 1, kModeBannerWidth - 2, kModeBannerHeight - 2, rgb(248, 216, 96));
    save(dir, "mode_bg_highlight", mode_hi);
    // The naming keyboard's panel: a name bar at the top, the key field below.
    Canvas naming = framed_panel(240, 160, windows[0]);
    naming.paste(framed_panel(228, 24, windows[6]), 6, 12);
    naming.fill_rect(8, 44, 224, 108, rgb(16, 24, 56, 160));
    save(dir, "NamingScreen", naming);
    Canvas underscore(8, 2);
    underscore.fill_rect(0, 0, 7, 2, rgb(248, 248, 248));
    save(dir, "Underscore", underscore);
    // The compact preparation screen: a full panel and its title strip.
    Canvas prep = framed_panel(240, 160, windows[6]);
    prep.fill_rect(8, 44, 224, 108, rgb(24, 32, 72, 120));
    save(dir, "prep_window", prep);
    Canvas prep_title(112, 40);
    draw_outlined_text(prep_title, heading, "Preparations", 8, 12, rgb(248, 232, 136), rgb(48, 32, 8));
    save(dir, "prep_title", prep_title);
    save(dir, "prep_chapter_bg",
         window_base({"prep_chapter_bg", rgb(96, 64, 136), rgb(32, 16, 48), rgb(216, 184, 248), 0}));
    // The records book's name banner.
    save(dir, "purple_background", banner(224, 24, rgb(104, 56, 144), "", text));
  }
  std::cout << "engine sprites: " << g_written << " images\n";
}

namespace {

struct Ground {
  std::string name;
  Rgba top;
  Rgba side;
  Rgba speck;
};

// A battle platform: an elliptical top face over a darker rim; the ranged
// kind is flatter, as seen from farther away.
Canvas platform_picture(const Ground& g, bool ranged, std::uint64_t seed) {
  RandomStream rng(seed);
  Canvas c(100, 40);
  const int top_h = ranged ? 12 : 18;
  c.fill_ellipse(50, top_h + 6, 48, top_h, g.side);
  c.fill_ellipse(50, top_h, 48, top_h, g.top);
  for (int i = 0; i < 60; ++i) {
    const int x = rng.range(6, 93), y = rng.range(2, 2 * top_h - 2);
    if (c.get(x, y) == g.top) c.set(x, y, g.speck);
  }
  return c;
}

void write_platforms(const fs::path& dir, const std::vector<Ground>& grounds, std::uint64_t seed) {
  for (const Ground& g : grounds) {
    platform_picture(g, false, seed++).save_png(dir / (g.name + "-Melee.png"));
    platform_picture(g, true, seed++).save_png(dir / (g.name + "-Ranged.png"));
  }
}

}  // namespace

void generate_platforms(const fs::path& assets_dir) {
  const std::vector<Ground> grounds = {
      {"Arena", rgb(200, 176, 128), rgb(128, 104, 72), rgb(168, 144, 96)},
      {"Plains", rgb(120, 192, 88), rgb(96, 72, 48), rgb(88, 152, 64)},
      {"Forest", rgb(56, 128, 64), rgb(80, 56, 40), rgb(32, 88, 40)},
      {"Mountain", rgb(160, 144, 128), rgb(96, 88, 80), rgb(120, 112, 104)},
      {"Floor", rgb(168, 168, 176), rgb(96, 96, 112), rgb(136, 136, 144)},
  };
  write_platforms(assets_dir / "resources" / "platforms", grounds, 100);
  std::cout << "platforms: " << grounds.size() * 2 << " images\n";
}

void generate_custom_sprites(const fs::path& resources_dir) {
  // The demo adds a platform of its own, the way a project extends the
  // engine's images.
  write_platforms(resources_dir / "custom_sprites" / "platforms",
                  {{"Village", rgb(216, 192, 144), rgb(120, 88, 56), rgb(184, 152, 104)}}, 500);
  std::cout << "custom sprites: 2 platforms\n";
}

}  // namespace qv::tools
