// More engine images: scroll arrows and bars, damage digits, health bars and
// combat panels, chapter title and game over pieces, particles and small
// markers. Sheets that the engine cuts follow its cut rectangles: scroll
// arrows are six 14×8 frames stacked, page arrows six 8×14 frames side by
// side, the scroll bar four 7×1 rows, damage digits ten 16×16 cells.

#include "asset_generator/canvas.h"
#include "asset_generator/generators.h"
#include "asset_generator/random_stream.h"
#include "asset_generator/ttf_text.h"

#include <array>
#include <cmath>
#include <map>
#include <iostream>
#include <string>
#include <vector>

namespace qv::tools {

namespace {

namespace fs = std::filesystem;

Canvas panel(int w, int h, Rgba fill, Rgba edge) {
  Canvas c(w, h);
  c.vertical_gradient(1, 1, w - 2, h - 2, lighter(fill, 0.15), darker(fill, 0.15));
  c.outline_rect(0, 0, w, h, edge);
  c.outline_rect(1, 1, w - 2, h - 2, lighter(fill, 0.45));
  c.set(0, 0, kTransparent);
  c.set(w - 1, 0, kTransparent);
  c.set(0, h - 1, kTransparent);
  c.set(w - 1, h - 1, kTransparent);
  return c;
}

// Capital letters three pixels wide and four high, for labels in strips
// too low for a TrueType face; only the letters the labels use.
void draw_pixel_label(Canvas& c, const std::string& text, int x, int y, Rgba ink) {
  static const std::map<char, std::array<const char*, 4>> glyphs = {
      {'C', {"###", "#..", "#..", "###"}}, {'D', {"##.", "#.#", "#.#", "##."}},
      {'G', {"###", "#..", "#.#", "###"}}, {'H', {"#.#", "###", "#.#", "#.#"}},
      {'I', {"###", ".#.", ".#.", "###"}}, {'M', {"###", "###", "#.#", "#.#"}},
      {'R', {"##.", "#.#", "##.", "#.#"}}, {'T', {"###", ".#.", ".#.", ".#."}},
  };
  for (const char letter : text) {
    if (const auto found = glyphs.find(letter); found != glyphs.end())
      for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
          if (found->second[row][col] == '#') c.set(x + col, y + row, ink);
    x += 4;
  }
}

}  // namespace

void generate_engine_hud_sprites(const fs::path& assets_dir) {
  const fs::path dir = assets_dir / "sprites";
  int written = 0;
  auto save = [&](const std::string& name, const Canvas& c) {
    c.save_png(dir / (name + ".png"));
    ++written;
  };
  const TtfFace digits(dejavu_path("DejaVuSans-Bold.ttf"), 12);
  const TtfFace small_digits(dejavu_path("DejaVuSansCondensed-Bold.ttf"), 8);
  const TtfFace small(dejavu_path("DejaVuSansCondensed-Bold.ttf"), 8);
  const TtfFace serif(dejavu_path("DejaVuSerif-Bold.ttf"), 18);
  RandomStream rng(6115);

  // Scroll arrows (up; six frames of 14×8 stacked) and page arrows (left;
  // six frames of 8×14 side by side); each frame brighter than the last.
  {
    Canvas up(14, 48), left(48, 14);
    for (int f = 0; f < 6; ++f) {
      const Rgba ink = mix(rgb(168, 176, 208), rgb(255, 255, 255), f / 5.0);
      up.fill_triangle(7, f * 8 + 1, 1, f * 8 + 6, 12, f * 8 + 6, ink);
      up.hline(1, 12, f * 8 + 7, rgb(40, 48, 96));
      left.fill_triangle(f * 8 + 1, 7, f * 8 + 6, 1, f * 8 + 6, 12, ink);
      left.vline(f * 8 + 7, 1, 12, rgb(40, 48, 96));
    }
    save("scroll_arrows", up);
    save("page_arrows", left);
  }
  {
    // Scroll bar: 7×1 pieces in rows 0-3 (top cap, middle, bottom cap,
    // fill); below them six 8×6 arrow frames, pointing down at x 0 and up
    // at x 8, frame f at y 4 + 6f, each brighter than the last.
    Canvas bar(16, 40);
    bar.hline(1, 5, 0, rgb(152, 184, 240));
    bar.set(0, 1, rgb(152, 184, 240));
    bar.set(6, 1, rgb(152, 184, 240));
    bar.fill_rect(1, 1, 5, 1, rgb(32, 40, 80));
    bar.hline(1, 5, 2, rgb(152, 184, 240));
    bar.hline(1, 5, 3, rgb(248, 232, 136));
    for (int f = 0; f < 6; ++f) {
      const Rgba ink = mix(rgb(152, 184, 240), rgb(255, 255, 255), f / 5.0);
      const int top = 4 + 6 * f;
      bar.fill_triangle(1, top + 1, 6, top + 1, 3, top + 4, ink);  // down
      bar.fill_triangle(11, top + 1, 9, top + 4, 14, top + 4, ink);  // up
    }
    save("scroll_bar", bar);
  }
  {
    Canvas right(8, 16), top(16, 8);
    right.fill_triangle(1, 2, 1, 13, 7, 7, rgb(248, 248, 248, 200));
    top.fill_triangle(2, 7, 13, 7, 7, 1, rgb(248, 248, 248, 200));
    save("mouse_indicator_right", right);
    save("mouse_indicator_top", top);
  }
  // Damage digits: 0-9 in 16×16 cells, large and small.
  for (const auto& [name, ink, edge] : std::vector<std::tuple<std::string, Rgba, Rgba>>{
           {"red", rgb(248, 80, 64), rgb(64, 8, 8)},
           {"yellow", rgb(248, 232, 88), rgb(88, 56, 8)},
           {"cyan", rgb(112, 240, 248), rgb(8, 64, 88)},
           {"small_red", rgb(248, 96, 80), rgb(64, 8, 8)},
           {"small_yellow", rgb(248, 232, 96), rgb(88, 56, 8)},
           {"small_cyan", rgb(128, 240, 248), rgb(8, 64, 88)}}) {
    const bool is_small = name.rfind("small", 0) == 0;
    const TtfFace& face = is_small ? small_digits : digits;
    Canvas sheet(160, 16);
    for (int d = 0; d < 10; ++d) {
      const std::string t = std::to_string(d);
      const int x = d * 16 + (16 - face.text_width(t)) / 2;
      const int y = (16 - face.line_height()) / 2;
      draw_outlined_text(sheet, face, t, x, y, ink, edge);
    }
    save("damage_numbers_" + name, sheet);
  }
  // Health bar pieces. A blip sheet holds six shades side by side, each
  // two pixels wide; the duel bar pulses through them (shade 0 plain,
  // shade 5 brightest). The empty blip does not pulse: it is drawn whole.
  {
    const auto blip_sheet = [](Rgba base, Rgba lower, double glow) {
      Canvas sheet(12, 8);
      for (int shade = 0; shade < 6; ++shade) {
        const double t = glow * shade / 5.0;
        sheet.fill_rect(2 * shade, 0, 2, 8, mix(base, rgb(255, 255, 255), t));
        sheet.fill_rect(2 * shade, 5, 2, 3, mix(lower, rgb(255, 255, 255), t));
      }
      return sheet;
    };
    save("full_hp_blip", blip_sheet(rgb(232, 232, 208), rgb(184, 184, 160), 0.8));
    save("empty_hp_blip", blip_sheet(rgb(48, 48, 64), rgb(40, 40, 56), 0.0));
    save("overflow_hp_blip", blip_sheet(rgb(96, 216, 104), rgb(64, 168, 80), 0.6));
    save("overflowpurple_hp_blip", blip_sheet(rgb(184, 104, 240), rgb(144, 72, 200), 0.6));
    Canvas outline(15, 3);
    outline.outline_rect(0, 0, 15, 3, rgb(24, 24, 40));
    outline.hline(1, 13, 1, rgb(64, 64, 80));
    save("map_health_outline", outline);
    Canvas bar(13, 1);
    for (int x = 0; x < 13; ++x) bar.set(x, 0, mix(rgb(232, 56, 40), rgb(96, 232, 96), x / 12.0));
    save("map_health_bar", bar);
    // The map combat window's bar: its first 50 f pixels of both rows show.
    Canvas hb(50, 2);
    hb.hline(0, 49, 0, rgb(176, 248, 176));
    hb.hline(0, 49, 1, rgb(72, 200, 88));
    save("health_bar", hb);
    Canvas bg(48, 8);
    bg.fill_rect(0, 2, 48, 4, rgb(40, 40, 64));
    bg.outline_rect(0, 1, 48, 6, rgb(152, 168, 216));
    save("health_bar_bg", bg);
    Canvas slider(6, 10);
    slider.fill_rect(0, 0, 6, 10, rgb(248, 232, 136));
    slider.outline_rect(0, 0, 6, 10, rgb(104, 80, 24));
    save("slider_cursor", slider);
  }
  // Combat panels in each team colour.
  for (const auto& [colour, fill] : std::vector<std::pair<std::string, Rgba>>{
           {"blue", rgb(48, 88, 192)}, {"red", rgb(184, 48, 48)},
           {"green", rgb(48, 152, 72)}, {"purple", rgb(128, 56, 176)}}) {
    const Rgba edge = darker(fill, 0.6);
    // The map combat window (80×28): the name right-aligned to x 76 at
    // y 3, the item icon at (2, 3), the HP right-aligned to x 22 at y 15
    // and the bar's 50×2 pixels at (25, 22) in a trough.
    Canvas window = panel(80, 28, fill, edge);
    window.fill_rect(24, 21, 52, 4, rgb(24, 24, 40));
    window.hline(25, 74, 22, rgb(56, 56, 72));
    window.hline(25, 74, 23, rgb(48, 48, 64));
    save("health_" + colour, window);
    // The figures strips below it, as wide: one row (hit, damage) 8 high,
    // two rows (hit, damage; critical, guard) 16 high; each figure is
    // right-aligned to the end of its half.
    const Rgba label_ink = rgb(248, 232, 112);
    Canvas stats = panel(80, 8, darker(fill, 0.2), edge);
    draw_pixel_label(stats, "HIT", 3, 2, label_ink);
    draw_pixel_label(stats, "DMG", 42, 2, label_ink);
    save("combat_stats_" + colour, stats);
    Canvas guard = panel(80, 16, darker(fill, 0.2), edge);
    draw_pixel_label(guard, "HIT", 3, 2, label_ink);
    draw_pixel_label(guard, "DMG", 42, 2, label_ink);
    draw_pixel_label(guard, "CRT", 3, 10, label_ink);
    draw_pixel_label(guard, "GRD", 42, 10, label_ink);
    save("combat_stats_guard_" + colour, guard);
    Canvas gem(12, 12);
    gem.fill_triangle(6, 0, 11, 6, 0, 6, lighter(fill, 0.3));
    gem.fill_triangle(0, 6, 11, 6, 6, 11, darker(fill, 0.2));
    gem.set(4, 3, rgb(255, 255, 255));
    save("combat_gem_" + colour, gem);
    save("combat_name_left_" + colour, panel(72, 24, lighter(fill, 0.1), edge));
    // The duel's bars (123 wide; the left one drawn 3 pixels off the left
    // edge, the right one 3 off the right): the figures box on the outer
    // side (hit, damage and, in the critical kind, critical rows of 8),
    // the item strip on the inner side under it, and the hit-point row,
    // all 7 lower in the critical kind.
    for (const bool crit : {false, true}) {
      const int k = crit ? 7 : 0;
      for (const bool left : {true, false}) {
        Canvas bar = panel(123, 40 + k, fill, edge);
        const int figures_x = left ? 3 : 80;
        Canvas figures = panel(41, crit ? 26 : 18, darker(fill, 0.25), edge);
        draw_pixel_label(figures, "HIT", 3, 2, label_ink);
        draw_pixel_label(figures, "DMG", 3, 10, label_ink);
        if (crit) draw_pixel_label(figures, "CRT", 3, 18, label_ink);
        bar.paste(figures, figures_x, 0);
        const int strip_x = left ? 44 : 0;
        bar.paste(panel(79, 20, lighter(fill, 0.45), edge), strip_x, 2 + k);
        bar.fill_rect(left ? 4 : 2, 27 + k, 117, 10, darker(fill, 0.35));
        bar.hline(left ? 5 : 3, left ? 119 : 117, 28 + k, darker(fill, 0.5));
        save(std::string(crit ? "combat_main_crit_" : "combat_main_") + (left ? "left_" : "right_") + colour, bar);
      }
    }
    Canvas guard_icon(36, 12);
    guard_icon.paste(panel(36, 12, fill, edge), 0, 0);
    save("guard_" + colour, guard_icon);
  }
  {
    Canvas adv(28, 20);  // four frames of 7×10: up arrows in row 0, down in row 10
    for (int f = 0; f < 4; ++f) {
      const int bob = f % 2;
      adv.fill_triangle(f * 7 + 3, 1 + bob, f * 7, 5 + bob, f * 7 + 6, 5 + bob, rgb(96, 232, 96));
      adv.fill_rect(f * 7 + 2, 5 + bob, 3, 3, rgb(96, 232, 96));
      adv.fill_triangle(f * 7 + 3, 18 - bob, f * 7, 14 - bob, f * 7 + 6, 14 - bob, rgb(232, 72, 64));
      adv.fill_rect(f * 7 + 2, 11 - bob, 3, 3, rgb(232, 72, 64));
    }
    save("arrow_advantage", adv);
  }
  {
    Canvas plat(20, 8);
    plat.fill_ellipse(10, 4, 9, 3, rgb(96, 104, 152));
    plat.fill_ellipse(10, 3, 8, 2, rgb(152, 168, 216));
    save("initiative_platform", plat);
  }
  // Chapter title and game over pieces.
  {
    Canvas bg(240, 160);
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 240; ++x) {
        const bool ring = static_cast<int>(std::hypot(x - 120, y - 80)) % 12 < 2;
        bg.set(x, y, ring ? rgb(56, 40, 80) : rgb(24, 16, 40));
      }
    save("chapter_title_bg", bg);
    for (int variant = 0; variant < 2; ++variant) {
      Canvas sigil(96, 96);
      const Rgba ink = variant ? rgb(248, 216, 120) : rgb(96, 64, 24);
      for (int a = 0; a < 360; ++a) {
        const double r = a * 3.14159265358979 / 180;
        sigil.set(48 + static_cast<int>(44 * std::cos(r)), 48 + static_cast<int>(44 * std::sin(r)), ink);
        sigil.set(48 + static_cast<int>(38 * std::cos(r)), 48 + static_cast<int>(38 * std::sin(r)), ink);
      }
      for (int k = 0; k < 6; ++k) {
        const double r = k * 3.14159265358979 / 3;
        sigil.line(48, 48, 48 + static_cast<int>(38 * std::cos(r)), 48 + static_cast<int>(38 * std::sin(r)), ink);
      }
      save(variant ? "chapter_title_sigil2" : "chapter_title_sigil", sigil);
    }
    Canvas ribbon(240, 24);
    ribbon.vertical_gradient(0, 2, 240, 20, rgb(168, 40, 48), rgb(104, 16, 24));
    ribbon.hline(0, 239, 2, rgb(232, 192, 96));
    ribbon.hline(0, 239, 21, rgb(232, 192, 96));
    save("chapter_title_ribbon", ribbon);
    Canvas banner(192, 40);
    banner.vertical_gradient(0, 0, 192, 40, rgb(32, 24, 56, 224), rgb(16, 8, 32, 224));
    banner.outline_rect(0, 0, 192, 40, rgb(232, 192, 96));
    banner.outline_rect(2, 2, 188, 36, rgb(136, 104, 48));
    save("chapter_title_banner", banner);
    Canvas victory(160, 40);
    const Canvas v = serif.render_text("Victory", rgb(0, 0, 0));
    draw_outlined_text(victory, serif, "Victory", (160 - v.width()) / 2, (40 - v.height()) / 2,
                       rgb(248, 224, 120), rgb(96, 56, 8));
    save("victory", victory);
    Canvas over(160, 40);
    const Canvas g = serif.render_text("Game Over", rgb(0, 0, 0));
    draw_outlined_text(over, serif, "Game Over", (160 - g.width()) / 2, (40 - g.height()) / 2,
                       rgb(232, 232, 240), rgb(96, 16, 16));
    save("game_over_text", over);
    Canvas gbg(240, 160);
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 240; ++x) gbg.set(x, y, ((x + y) / 4) % 8 == 0 ? rgb(48, 8, 16) : rgb(24, 0, 8));
    save("game_over_bg", gbg);
    Canvas fade(240, 160);
    fade.vertical_gradient(0, 0, 240, 160, rgb(0, 0, 0, 0), rgb(0, 0, 0, 224));
    save("game_over_fade", fade);
  }
  // Particles, markers and small icons.
  {
    Canvas smoke(6, 8);
    for (int i = 0; i < 10; ++i) smoke.set(rng.range(0, 5), rng.range(0, 7), rgb(200, 200, 216, 160));
    smoke.fill_rect(1, 1, 2, 2, rgb(216, 216, 232, 180));
    smoke.fill_rect(3, 5, 2, 2, rgb(216, 216, 232, 180));
    save("particle_smoke", smoke);
    Canvas flower(8, 8);
    flower.fill_circle(4, 4, 2, rgb(248, 200, 232));
    flower.set(4, 4, rgb(255, 248, 160));
    save("warp_flower", flower);
    Canvas shine(16, 16);
    shine.line(2, 13, 13, 2, rgb(255, 255, 255, 200));
    shine.line(3, 13, 13, 3, rgb(255, 255, 255, 96));
    save("weapon_shine", shine);
    Canvas waiting(16, 16);
    for (int k = 0; k < 8; ++k) {
      const double r = k * 3.14159265358979 / 4;
      waiting.fill_circle(8 + static_cast<int>(5 * std::cos(r)), 8 + static_cast<int>(5 * std::sin(r)), 1,
                          rgb(248, 248, 248, 80 + k * 20));
    }
    save("waiting_cursor", waiting);
    Canvas sort(8, 8);
    sort.fill_triangle(4, 1, 0, 6, 7, 6, rgb(248, 232, 136));
    save("sort_arrow", sort);
    // The soft shadow under a table's header row; screens stretch it.
    Canvas shadow(32, 6);
    for (int y = 0; y < 6; ++y) shadow.fill_rect(0, y, 32, 1, rgb(40, 40, 64, 112 - y * 18));
    save("header_shadow", shadow);
    Canvas star(12, 12);
    star.fill_triangle(6, 0, 2, 11, 10, 11, rgb(248, 216, 72));
    star.fill_triangle(0, 4, 11, 4, 6, 9, rgb(248, 216, 72));
    save("lead_star", star);
    // Aid icons: 16×16 squares at y 0 (foot), 16 (mounted), 32 (flying), 48 (dragon).
    Canvas aid(16, 64);
    const std::vector<std::pair<std::string, Rgba>> aid_kinds = {
        {"F", rgb(120, 168, 232)}, {"M", rgb(200, 160, 96)}, {"W", rgb(184, 232, 248)}, {"D", rgb(200, 80, 72)}};
    for (size_t i = 0; i < aid_kinds.size(); ++i) {
      aid.fill_rect(1, static_cast<int>(i) * 16 + 1, 14, 14, aid_kinds[i].second);
      draw_shadowed_text(aid, small, aid_kinds[i].first, 5, static_cast<int>(i) * 16 + 2, rgb(255, 255, 255),
                         darker(aid_kinds[i].second, 0.6));
    }
    save("aid_icons", aid);
    // Settings icons: 16×16 cells stacked, one per option row; the first
    // twelve run blue to orange, the rest green to violet.
    Canvas settings(16, 16 * 20);
    for (int i = 0; i < 20; ++i) {
      const Rgba c = i < 12 ? mix(rgb(96, 168, 248), rgb(248, 168, 96), i / 11.0)
                            : mix(rgb(96, 208, 120), rgb(184, 120, 232), (i - 12) / 7.0);
      settings.fill_circle(8, i * 16 + 8, 6, c);
      settings.fill_circle(8, i * 16 + 8, 2, darker(c, 0.5));
      for (int k = 0; k <= i % 4; ++k) settings.set(3 + k * 3, i * 16 + 14, rgb(255, 255, 255));
    }
    save("settings_icons", settings);
    Canvas status(40, 16);
    draw_outlined_text(status, small, "Status", 3, 2, rgb(248, 232, 136), rgb(72, 48, 16));
    save("status_logo", status);
    Canvas equipment(56, 16);
    draw_outlined_text(equipment, small, "Equipment", 2, 2, rgb(248, 232, 136), rgb(72, 48, 16));
    save("equipment_logo", equipment);
  }
  // The unit info screens: a slash between two figures, the frame behind a
  // class skill, the panel under the portrait and the stand for the map
  // sprite, the page title's banner with one title per page, the flash
  // laid additively over the pages, and the battle figures' panel.
  {
    Canvas slash(6, 8);
    slash.line(5, 0, 0, 7, rgb(248, 248, 248));
    slash.line(5, 1, 1, 7, rgb(96, 104, 160));
    save("info_slash", slash);
    Canvas skill_frame(16, 16);
    skill_frame.fill_rect(1, 1, 14, 14, rgb(40, 48, 88, 160));
    skill_frame.outline_rect(0, 0, 16, 16, rgb(168, 176, 216));
    skill_frame.set(0, 0, kTransparent);
    skill_frame.set(15, 0, kTransparent);
    skill_frame.set(0, 15, kTransparent);
    skill_frame.set(15, 15, kTransparent);
    save("skill_bg", skill_frame);
    save("info_unit", panel(80, 32, rgb(64, 88, 168), rgb(24, 32, 72)));
    Canvas platform(26, 10);
    platform.fill_ellipse(13, 5, 12, 4, rgb(72, 64, 56));
    platform.fill_ellipse(13, 4, 11, 3, rgb(136, 120, 96));
    save("status_platform", platform);
    save("info_title_background", panel(104, 24, rgb(88, 72, 152), rgb(32, 24, 72)));
    const std::vector<std::pair<std::string, std::string>> titles = {
        {"personal_data", "Personal Data"}, {"items", "Items"}, {"weapon", "Weapon Ranks"}, {"notes", "Notes"}};
    for (const auto& [nid, words] : titles) {
      Canvas title(96, 16);
      draw_outlined_text(title, small, words, 4, 2, rgb(248, 232, 136), rgb(72, 48, 16));
      save("info_title_" + nid, title);
    }
    Canvas flash(142, 160);
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 142; ++x) {
        const int glow = std::max(0, 48 - std::abs(x - 71) / 3 - std::abs(y - 80) / 4);
        flash.set(x, y, rgb(glow / 2, glow / 2, glow));
      }
    save("info_menu_flash", flash);
    save("battle_info", panel(124, 48, rgb(48, 64, 128), rgb(16, 24, 56)));
  }
  std::cout << "engine HUD sprites: " << written << " images\n";
}

}  // namespace qv::tools
