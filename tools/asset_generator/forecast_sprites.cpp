// The forecast images of the engine (assets/sprites): the combat forecast
// backgrounds ("attack_info_…"), the strike partners' panels
// ("assist_info_…"), the spell windows, and "blue_100".
//
// A combat background is 124 pixels wide, laid out for the HUD's places:
// the defender's partner panel goes at (1, 35), the main window spans
// x 23..91 and the attacker's partner panel (with its portrait above) goes
// at (92, 35). The main window has a top band in the attacker's colour
// (name, weapon icon, arrow), one 16-pixel row per figure from y 17 (the
// defender's figures end at x 44, the attacker's at x 88, the labels sit
// between) and a bottom band in the defender's colour (name and weapon).
// Rows: HP, then "Dmg" under grandmaster, else "Mt", "Hit" and with crit
// "Crit"; with guard one more, "Grd".
//
// Each mode prefix ("", "crit_", "grandmaster_", each with or without
// "guard_") comes as a whole window per defender colour, and as the pieces
// the HUD lays over each other when a team's colour was changed: "top_"
// (the whole window in the attacker's colour), "bottom_" (the bottom band
// alone) and "center" (the rows alone). Partner panels come per colour, and
// as "right_" and "left_" pieces. No "x3" is made: the HUD writes that count
// as text.

#include "asset_generator/canvas.h"
#include "asset_generator/generators.h"
#include "asset_generator/ttf_text.h"

#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace qv::tools {

namespace {

namespace fs = std::filesystem;

constexpr int WIDTH = 124;
constexpr int MAIN_LEFT = 23;
constexpr int MAIN_WIDTH = 69;
constexpr int TOP_BAND = 17;
constexpr int ROW = 16;
constexpr int BOTTOM_BAND = 35;
constexpr int PANEL_WIDTH = 22;
constexpr int PANEL_HEIGHT = 58;
constexpr int LABEL_CENTRE = 58;

const std::vector<std::pair<std::string, Rgba>>& team_colours() {
  static const std::vector<std::pair<std::string, Rgba>> colours{
      {"blue", rgb(48, 96, 216)}, {"red", rgb(200, 40, 40)}, {"green", rgb(48, 160, 64)}, {"purple", rgb(136, 56, 184)}};
  return colours;
}

// The colour of the other side in a whole window chosen by the defender's
// colour: blue faces red, every other colour faces blue.
Rgba counterpart(const std::string& defender) {
  return defender == "blue" ? rgb(200, 40, 40) : rgb(48, 96, 216);
}

const Rgba kRows = rgb(32, 36, 56);
const Rgba kEdge = rgb(16, 16, 32);
const Rgba kLabel = rgb(248, 232, 112);
const Rgba kLabelShadow = rgb(104, 80, 24);

void band(Canvas& c, int y, int h, Rgba colour) {
  c.vertical_gradient(MAIN_LEFT + 1, y, MAIN_WIDTH - 2, h, lighter(colour, 0.25), darker(colour, 0.2));
}

void frame(Canvas& c, int height) {
  c.outline_rect(MAIN_LEFT, 0, MAIN_WIDTH, height, kEdge);
  for (auto [x, y] : {std::pair{MAIN_LEFT, 0}, {MAIN_LEFT + MAIN_WIDTH - 1, 0}, {MAIN_LEFT, height - 1},
                      {MAIN_LEFT + MAIN_WIDTH - 1, height - 1}})
    c.set(x, y, kTransparent);
}

// The rows and their labels.
void rows(Canvas& c, const std::vector<std::string>& labels, const TtfFace& face) {
  const int height = ROW * static_cast<int>(labels.size());
  c.fill_rect(MAIN_LEFT + 1, TOP_BAND, MAIN_WIDTH - 2, height, kRows);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const int y = TOP_BAND + ROW * static_cast<int>(i);
    if (i > 0) c.hline(MAIN_LEFT + 3, MAIN_LEFT + MAIN_WIDTH - 4, y, lighter(kRows, 0.2));
    const int x = LABEL_CENTRE - face.text_width(labels[i]) / 2;
    draw_shadowed_text(c, face, labels[i], x, y + 3, kLabel, kLabelShadow);
  }
}

struct Mode {
  std::string prefix;        // after "attack_info_" / "assist_info_"
  std::vector<std::string> labels;
  bool guard;
};

std::vector<Mode> modes() {
  std::vector<Mode> out;
  const std::vector<std::pair<std::string, std::vector<std::string>>> hit_modes{
      {"", {"HP", "Mt", "Hit"}}, {"crit_", {"HP", "Mt", "Hit", "Crit"}}, {"grandmaster_", {"HP", "Dmg"}}};
  for (const auto& [prefix, labels] : hit_modes) {
    out.push_back({prefix, labels, false});
    std::vector<std::string> guarded = labels;
    guarded.push_back("Grd");
    out.push_back({prefix + "guard_", guarded, true});
  }
  return out;
}

int window_height(const Mode& mode) { return TOP_BAND + ROW * static_cast<int>(mode.labels.size()) + BOTTOM_BAND; }

enum Piece { TOP = 1, BOTTOM = 2, CENTER = 4, WHOLE = 7 };

Canvas forecast_window(const Mode& mode, Rgba top, Rgba bottom, int pieces, const TtfFace& face) {
  const int height = window_height(mode);
  const int bottom_y = height - BOTTOM_BAND;
  Canvas c(WIDTH, height);
  if (pieces & TOP) {
    band(c, 1, height - 2, top);
    frame(c, height);
  }
  if (pieces & BOTTOM) {
    band(c, bottom_y, BOTTOM_BAND - 1, bottom);
    c.hline(MAIN_LEFT, MAIN_LEFT + MAIN_WIDTH - 1, bottom_y, kEdge);
    c.hline(MAIN_LEFT + 1, MAIN_LEFT + MAIN_WIDTH - 2, height - 1, kEdge);
  }
  if (pieces & CENTER) {
    rows(c, mode.labels, face);
    c.hline(MAIN_LEFT, MAIN_LEFT + MAIN_WIDTH - 1, TOP_BAND - 1, kEdge);
  }
  return c;
}

Canvas partner_panel(Rgba colour, bool right) {
  Canvas c(PANEL_WIDTH, PANEL_HEIGHT);
  c.vertical_gradient(1, 1, PANEL_WIDTH - 2, PANEL_HEIGHT - 2, lighter(colour, 0.2), darker(colour, 0.3));
  c.outline_rect(0, 0, PANEL_WIDTH, PANEL_HEIGHT, kEdge);
  // A notch on the side that meets the main window.
  const int x = right ? 0 : PANEL_WIDTH - 1;
  c.vline(x, 4, PANEL_HEIGHT - 5, lighter(colour, 0.5));
  return c;
}

// The spell window: 104 wide, a row of 16 per line plus 24.
Canvas spell_window(int rows) {
  const int height = ROW * rows + 24;
  Canvas c(104, height);
  c.vertical_gradient(1, 1, 102, height - 2, rgb(56, 72, 136), rgb(24, 32, 72));
  c.outline_rect(0, 0, 104, height, kEdge);
  c.outline_rect(1, 1, 102, height - 2, rgb(152, 184, 240));
  for (auto [x, y] : {std::pair{0, 0}, {103, 0}, {0, height - 1}, {103, height - 1}}) c.set(x, y, kTransparent);
  c.hline(6, 97, 23, rgb(152, 184, 240));
  return c;
}

// "100" in the blue of the forecast figures, 15 pixels wide.
Canvas blue_hundred(const TtfFace& face) {
  Canvas c(15, 16);
  const int x = 15 - face.text_width("100");
  draw_shadowed_text(c, face, "100", x < 0 ? 0 : x, 2, rgb(144, 200, 248), rgb(32, 48, 112));
  return c;
}

}  // namespace

void generate_forecast_sprites(const fs::path& assets_dir) {
  const fs::path dir = assets_dir / "sprites";
  int written = 0;
  auto save = [&](const std::string& name, const Canvas& c) {
    c.save_png(dir / (name + ".png"));
    ++written;
  };
  const TtfFace small(dejavu_path("DejaVuSansCondensed-Bold.ttf"), 8);

  for (const Mode& mode : modes()) {
    const std::string main = "attack_info_" + mode.prefix;
    for (const auto& [name, colour] : team_colours()) {
      save(main + name, forecast_window(mode, counterpart(name), colour, WHOLE, small));
      save(main + "top_" + name, forecast_window(mode, colour, colour, TOP | BOTTOM, small));
      save(main + "bottom_" + name, forecast_window(mode, colour, colour, BOTTOM, small));
    }
    save(main + "center", forecast_window(mode, kRows, kRows, CENTER, small));
    if (mode.guard) continue;
    const std::string partner = "assist_info_" + mode.prefix;
    for (const auto& [name, colour] : team_colours()) {
      save(partner + name, partner_panel(colour, true));
      save(partner + "right_" + name, partner_panel(colour, true));
      save(partner + "left_" + name, partner_panel(colour, false));
    }
  }
  for (int rows = 2; rows <= 5; ++rows) save("spell_window" + std::to_string(rows), spell_window(rows));
  save("blue_100", blue_hundred(small));
  std::cout << "forecast sprites: " << written << " images\n";
}

}  // namespace qv::tools
