// The duel's backgrounds, drawn from shapes: a sky or a wall above, the
// ground below the horizon at y 96, the platforms standing on it.

#include "asset_generator/battle_backgrounds.h"

#include <cmath>
#include <functional>
#include <utility>

#include "asset_generator/canvas.h"

namespace qv::tools {

namespace {

constexpr int kHorizon = 96;

// The two gradients meet without overlap: rows 0 to 95 above the horizon, 96 to 159 below. Scenery
// is painted on top afterwards.
Canvas open_sky(Rgba top, Rgba bottom, Rgba ground_top, Rgba ground_bottom) {
  Canvas c(240, 160);
  c.vertical_gradient(0, 0, 240, kHorizon, top, bottom);
  c.vertical_gradient(0, kHorizon, 240, 160 - kHorizon, ground_top, ground_bottom);
  return c;
}

// A row of hills whose crest is `base` moved by two waves.
void hills(Canvas& c, int base, int height, double period, double phase, Rgba colour) {
  for (int x = 0; x < 240; ++x) {
    // The first wave gives 0.2 to 1.0 of `height`, the second adds or takes up to 0.2, so the
    // crest lies between `base` and 1.2 heights above it. With base 92 and height 18 that is rows
    // 71 to 92.
    const int crest = base - static_cast<int>(height * (0.6 + 0.4 * std::sin(x / period + phase)) +
                                              height * 0.2 * std::sin(x / (period / 3) + phase * 2));
    // vline includes both ends, so the hill also covers the first ground row and leaves no gap at
    // the horizon.
    c.vline(x, crest, kHorizon, colour);
  }
}

Canvas plains() {
  Canvas c = open_sky(rgb(96, 152, 232), rgb(200, 224, 248), rgb(104, 168, 72), rgb(64, 120, 48));
  for (int i = 0; i < 4; ++i) {
    const int cx = 30 + i * 60, cy = 18 + (i % 2) * 14;
    c.fill_ellipse(cx, cy, 20, 5, rgb(248, 248, 255));
    c.fill_ellipse(cx + 8, cy - 3, 10, 4, rgb(255, 255, 255));
  }
  // The paler, higher row goes first; the nearer one then paints over its foot.
  hills(c, kHorizon - 4, 18, 28, 0.4, rgb(120, 160, 120));
  hills(c, kHorizon, 8, 19, 1.7, rgb(88, 144, 72));
  // Multiplying and wrapping scatters the tufts without random numbers, so every run draws the
  // same picture. 37 shares no factor with 240, so the 40 columns all differ; for example i = 7
  // gives 259 % 240 = 19.
  for (int i = 0; i < 40; ++i) c.vline((i * 37) % 240, 104 + (i * 13) % 52, 106 + (i * 13) % 52, rgb(136, 192, 96));
  return c;
}

Canvas forest() {
  Canvas c = open_sky(rgb(120, 168, 200), rgb(200, 224, 208), rgb(64, 112, 48), rgb(40, 72, 32));
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < 12; ++i) {
      // The front row is shifted by 11, half the spacing of 22, to fill the gaps behind it. x runs
      // from -6 to 247, and the canvas drops what falls outside.
      const int x = i * 22 + row * 11 - 6, base = kHorizon + row * 4;
      const Rgba leaf = row ? rgb(40, 96, 48) : rgb(72, 120, 72);
      c.fill_rect(x + 8, base - 14, 4, 14, rgb(88, 64, 40));
      c.fill_triangle(x + 10, base - 56 + (i % 3) * 6, x - 4, base - 12, x + 24, base - 12, leaf);
      c.fill_triangle(x + 10, base - 64 + (i % 3) * 6, x, base - 34, x + 20, base - 34, lighter(leaf, 0.15));
    }
  return c;
}

Canvas mountain() {
  Canvas c = open_sky(rgb(136, 160, 208), rgb(216, 216, 232), rgb(136, 120, 96), rgb(96, 80, 64));
  const Rgba rock = rgb(120, 112, 120), snow = rgb(240, 240, 248);
  for (int i = 0; i < 4; ++i) {
    const int peak_x = 20 + i * 64, peak_y = 18 + (i % 2) * 16;
    c.fill_triangle(peak_x, peak_y, peak_x - 56, kHorizon, peak_x + 56, kHorizon, rock);
    // The cap has to fit the slope: 14 rows below a peak at y 18 the rock reaches 56 * 14 / 78,
    // about 10 pixels, to either side. The lower peaks at y 34 are wider there.
    c.fill_triangle(peak_x, peak_y, peak_x - 10, peak_y + 14, peak_x + 10, peak_y + 14, snow);
    c.line(peak_x, peak_y, peak_x + 56, kHorizon, darker(rock, 0.3));
  }
  // Wrapping at 236 leaves room for the stone's width of 4 before the right edge.
  for (int i = 0; i < 30; ++i) c.fill_rect((i * 41) % 236, 104 + (i * 17) % 50, 4, 2, rgb(80, 68, 56));
  return c;
}

Canvas castle() {
  Canvas c(240, 160);
  c.vertical_gradient(0, 0, 240, kHorizon, rgb(72, 64, 80), rgb(104, 96, 112));
  for (int y = 0; y < kHorizon; y += 8)
    for (int x = (y / 8) % 2 * 8; x < 240; x += 16) c.outline_rect(x, y, 16, 8, rgb(64, 56, 72));
  for (int i = 0; i < 4; ++i) {
    const int px = 12 + i * 64;
    c.fill_rect(px, 0, 16, kHorizon, rgb(128, 120, 136));
    c.vline(px + 2, 0, kHorizon - 1, rgb(160, 152, 168));
    // The last pillar stands at x 204, so its banner spans 232 to 245 and is cut at the canvas
    // edge.
    c.fill_rect(px + 28, 16, 14, 40, rgb(160, 40, 48));  // a banner
    c.fill_triangle(px + 28, 56, px + 42, 56, px + 35, 62, rgb(160, 40, 48));
    c.fill_circle(px + 35, 32, 3, rgb(232, 192, 72));
  }
  c.vertical_gradient(0, kHorizon, 240, 160 - kHorizon, rgb(120, 104, 96), rgb(72, 60, 56));
  // Floor joints slant 40 pixels left on their way down; those starting near x 0 leave the canvas
  // and are clipped.
  for (int x = 0; x < 240; x += 24) c.line(x, kHorizon, x - 40, 159, rgb(96, 84, 80));
  return c;
}

Canvas village() {
  Canvas c = open_sky(rgb(104, 160, 232), rgb(216, 232, 248), rgb(168, 144, 96), rgb(120, 100, 64));
  hills(c, kHorizon - 8, 14, 30, 2.1, rgb(128, 168, 120));
  for (int i = 0; i < 5; ++i) {
    const int x = 4 + i * 48, top = kHorizon - 34 + (i % 2) * 6;
    // The height is derived from `top`, which alternates between 62 and 68, so both house sizes
    // stand on the horizon.
    c.fill_rect(x, top, 36, kHorizon - top, rgb(216, 192, 152));
    c.outline_rect(x, top, 36, kHorizon - top, rgb(120, 96, 72));
    c.fill_triangle(x - 4, top, x + 40, top, x + 18, top - 18, rgb(176, 72, 56));
    c.fill_rect(x + 14, kHorizon - 14, 8, 14, rgb(112, 72, 48));
    c.fill_rect(x + 4, top + 6, 6, 6, rgb(248, 224, 136));
    c.fill_rect(x + 26, top + 6, 6, 6, rgb(248, 224, 136));
  }
  return c;
}

// The arena: a ring of stone with the crowd above, sand below.
Canvas arena() {
  Canvas c(240, 160);
  c.vertical_gradient(0, 0, 240, 40, rgb(64, 88, 152), rgb(144, 160, 200));
  c.fill_rect(0, 28, 240, 48, rgb(112, 96, 88));
  for (int y = 32; y < 72; y += 6)
    for (int x = (y / 6) % 2 * 3; x < 240; x += 6) {
      // Picks one of five colours from the position alone, repeatably: x 3, y 32 gives 437 % 5 =
      // 2, the third colour.
      const int k = (x * 7 + y * 13) % 5;
      const Rgba colours[] = {rgb(200, 72, 64), rgb(72, 120, 200), rgb(232, 200, 96), rgb(96, 168, 96),
                              rgb(216, 216, 216)};
      c.fill_circle(x + 2, y + 2, 2, colours[k]);
    }
  // Painted after the crowd because the lowest spectators, from y 68, reach down to row 72, which
  // the wall must cover.
  c.fill_rect(0, 72, 240, kHorizon - 72, rgb(144, 128, 112));
  for (int x = 0; x < 240; x += 20) c.vline(x, 72, kHorizon - 1, rgb(104, 88, 80));
  c.hline(0, 239, 72, rgb(184, 168, 152));
  c.vertical_gradient(0, kHorizon, 240, 160 - kHorizon, rgb(224, 200, 144), rgb(176, 152, 104));
  for (int i = 0; i < 40; ++i) c.set((i * 53) % 240, kHorizon + 4 + (i * 29) % 58, rgb(160, 136, 96));
  return c;
}

}  // namespace

// Pictures are drawn and written one by one in table order, and the nid doubles as the file name.
// save_png creates the folder if needed.
std::vector<std::string> generate_battle_backgrounds(const std::filesystem::path& panoramas_dir) {
  const std::vector<std::pair<std::string, std::function<Canvas()>>> backgrounds = {
      {"combat_arena", arena},          {"battle_plains", plains}, {"battle_forest", forest},
      {"battle_mountain", mountain},    {"battle_castle", castle}, {"battle_village", village},
  };
  std::vector<std::string> nids;
  for (const auto& [nid, draw] : backgrounds) {
    draw().save_png(panoramas_dir / (nid + ".png"));
    // Reached only once the file is written; if save_png throws, the remaining backgrounds are
    // skipped and no list is returned, though earlier files stay on disk.
    nids.push_back(nid);
  }
  return nids;
}

}  // namespace qv::tools
