// Portrait sheets, 128×112 on the colour key: the 96×80 face at (0, 0), the
// 32×32 chibi at (96, 16), half-closed and closed eyes at (96, 48) and
// (96, 64), the smile pieces (open, half, closed) at y 80 and the talking
// mouth pieces at y 96, and the info-screen mouth at (96, 80). The eye and
// mouth pieces are cut from the face itself, so they fit at the offsets the
// manifest gives.

#include "asset_generator/canvas.h"
#include "asset_generator/generators.h"
#include "asset_generator/output_files.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <string>
#include <vector>

namespace qv::tools {

namespace {

struct Character {
  std::string nid;
  Rgba skin;
  Rgba hair;
  Rgba cloth;
  Rgba eyes;
  int hair_style;  // 0 short, 1 long, 2 spiky, 3 hood, 4 helmet
};

// Where the eye and mouth pieces sit on every face.
constexpr int kEyeX = 32, kEyeY = 32;
constexpr int kMouthX = 32, kMouthY = 48;

enum class Eyes { Open, Half, Closed };
enum class Mouth { Closed, Half, Open, SmileClosed, SmileHalf, SmileOpen };

void draw_eyes(Canvas& c, const Character& ch, Eyes eyes) {
  const Rgba outline = darker(ch.skin, 0.7);
  for (int side = 0; side < 2; ++side) {
    const int ex = kEyeX + 6 + side * 14, ey = kEyeY + 7;
    c.fill_rect(ex - 1, ey - 2, 8, 6, ch.skin);
    switch (eyes) {
      case Eyes::Open:
        c.fill_rect(ex, ey - 1, 6, 4, rgb(248, 248, 248));
        c.fill_rect(ex + 2, ey - 1, 3, 4, ch.eyes);
        c.set(ex + 3, ey, rgb(248, 248, 248));
        c.hline(ex - 1, ex + 6, ey - 2, outline);
        break;
      case Eyes::Half:
        c.fill_rect(ex, ey + 1, 6, 2, ch.eyes);
        c.hline(ex - 1, ex + 6, ey, outline);
        break;
      case Eyes::Closed:
        c.hline(ex - 1, ex + 6, ey + 2, outline);
        break;
    }
    // Eyebrow.
    c.hline(ex, ex + 5, ey - 4, darker(ch.hair, 0.3));
  }
}

void draw_mouth(Canvas& c, const Character& ch, Mouth mouth) {
  const Rgba lip = darker(ch.skin, 0.55), inside = rgb(120, 40, 48);
  const int mx = kMouthX + 16, my = kMouthY + 6;
  c.fill_rect(kMouthX + 8, kMouthY + 2, 16, 10, ch.skin);
  switch (mouth) {
    case Mouth::Closed: c.hline(mx - 3, mx + 3, my, lip); break;
    case Mouth::Half: c.fill_rect(mx - 3, my - 1, 7, 2, inside); c.outline_rect(mx - 4, my - 2, 9, 4, lip); break;
    case Mouth::Open: c.fill_rect(mx - 3, my - 1, 7, 4, inside); c.outline_rect(mx - 4, my - 2, 9, 6, lip); break;
    case Mouth::SmileClosed:
      c.hline(mx - 3, mx + 3, my + 1, lip);
      c.set(mx - 4, my, lip);
      c.set(mx + 4, my, lip);
      break;
    case Mouth::SmileHalf:
      c.fill_rect(mx - 3, my, 7, 2, inside);
      c.hline(mx - 4, mx + 4, my - 1, lip);
      c.hline(mx - 2, mx + 2, my + 2, lip);
      break;
    case Mouth::SmileOpen:
      c.fill_rect(mx - 3, my, 7, 3, inside);
      c.hline(mx - 3, mx + 3, my, rgb(248, 248, 248));
      c.hline(mx - 4, mx + 4, my - 1, lip);
      c.hline(mx - 2, mx + 2, my + 3, lip);
      break;
  }
}

Canvas face(const Character& ch) {
  Canvas c(96, 80, kColorKey);
  const Rgba outline = darker(ch.cloth, 0.75);
  // Shoulders and collar.
  c.fill_ellipse(48, 84, 40, 20, ch.cloth);
  c.fill_ellipse(48, 86, 36, 17, lighter(ch.cloth, 0.15));
  c.fill_triangle(40, 66, 56, 66, 48, 76, darker(ch.cloth, 0.3));
  // Neck and head.
  c.fill_rect(42, 56, 12, 12, darker(ch.skin, 0.15));
  c.fill_ellipse(48, 40, 19, 23, ch.skin);
  c.fill_ellipse(48, 52, 14, 10, ch.skin);
  // Ears.
  c.fill_ellipse(29, 42, 3, 5, darker(ch.skin, 0.1));
  c.fill_ellipse(67, 42, 3, 5, darker(ch.skin, 0.1));
  // Nose.
  c.vline(48, 44, 48, darker(ch.skin, 0.25));
  c.set(47, 49, darker(ch.skin, 0.25));
  // Hair.
  switch (ch.hair_style) {
    case 0:
      c.fill_ellipse(48, 24, 21, 12, ch.hair);
      c.fill_rect(28, 22, 6, 18, ch.hair);
      c.fill_rect(62, 22, 6, 18, ch.hair);
      break;
    case 1:
      c.fill_ellipse(48, 24, 22, 13, ch.hair);
      c.fill_rect(26, 22, 8, 44, ch.hair);
      c.fill_rect(62, 22, 8, 44, ch.hair);
      break;
    case 2:
      c.fill_ellipse(48, 24, 21, 11, ch.hair);
      for (int i = 0; i < 6; ++i) c.fill_triangle(28 + i * 8, 20, 36 + i * 8, 20, 31 + i * 8, 6 + (i % 2) * 4, ch.hair);
      break;
    case 3:
      c.fill_ellipse(48, 34, 26, 30, ch.hair);
      c.fill_ellipse(48, 44, 18, 22, ch.skin);
      c.fill_ellipse(48, 26, 18, 8, darker(ch.hair, 0.3));
      break;
    case 4:
      c.fill_ellipse(48, 26, 23, 16, rgb(168, 168, 184));
      c.fill_rect(25, 26, 46, 6, rgb(136, 136, 152));
      c.hline(25, 70, 32, rgb(64, 64, 80));
      c.vline(48, 10, 26, rgb(216, 216, 232));
      break;
  }
  c.fill_ellipse(48, 22, 10, 3, lighter(ch.hair, 0.25));
  draw_eyes(c, ch, Eyes::Open);
  draw_mouth(c, ch, Mouth::Closed);
  // A dark edge along the collar.
  c.hline(24, 72, 79, outline);
  return c;
}

// A shopkeeper's face for the shop screens: the portrait face on a clear
// background (the speech box shows through beside it), with an apron over
// the smith's shirt or a satchel strap across the repairer's.
constexpr int kKeeperShift = 18;
constexpr int kKeeperWidth = 56;

Canvas keeper_face(const Character& ch, bool apron) {
  Canvas c = face(ch);
  c.replace(kColorKey, kTransparent);
  if (apron) {
    c.fill_rect(36, 68, 24, 12, rgb(120, 88, 56));
    c.hline(36, 59, 68, rgb(80, 56, 32));
  } else {
    c.line(22, 64, 70, 79, rgb(96, 64, 40));
    c.line(22, 65, 69, 79, rgb(96, 64, 40));
  }
  // The shop draws its keeper at its left edge and the speech 57 pixels to
  // the right: the figure moves left and is cut there, so it never covers
  // the speech's first letters.
  Canvas fitted(c.width(), c.height());
  fitted.paste(c.crop(kKeeperShift, 0, kKeeperWidth, c.height()), 0, 0, false);
  return fitted;
}

Canvas portrait_sheet(const Character& ch) {
  Canvas sheet(128, 112, kColorKey);
  const Canvas main = face(ch);
  sheet.paste(main, 0, 0, false);
  sheet.paste(chibi_of(main), 96, 16, false);
  auto piece = [&](auto draw, int w, int h, int src_x, int src_y, int dst_x, int dst_y) {
    Canvas f = main;
    draw(f);
    sheet.paste(f.crop(src_x, src_y, w, h), dst_x, dst_y, false);
  };
  piece([&](Canvas& f) { draw_eyes(f, ch, Eyes::Half); }, 32, 16, kEyeX, kEyeY, 96, 48);
  piece([&](Canvas& f) { draw_eyes(f, ch, Eyes::Closed); }, 32, 16, kEyeX, kEyeY, 96, 64);
  const Mouth smiles[3] = {Mouth::SmileOpen, Mouth::SmileHalf, Mouth::SmileClosed};
  const Mouth talks[3] = {Mouth::Open, Mouth::Half, Mouth::Closed};
  for (int i = 0; i < 3; ++i) {
    piece([&](Canvas& f) { draw_mouth(f, ch, smiles[i]); }, 32, 16, kMouthX, kMouthY, i * 32, 80);
    piece([&](Canvas& f) { draw_mouth(f, ch, talks[i]); }, 32, 16, kMouthX, kMouthY, i * 32, 96);
  }
  piece([&](Canvas& f) { draw_mouth(f, ch, Mouth::SmileClosed); }, 32, 16, kMouthX, kMouthY, 96, 80);
  return sheet;
}

}  // namespace

Canvas chibi_of(const Canvas& face) {
  // The head, cut from the face and halved.
  Canvas chibi(32, 32, kColorKey);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) chibi.set(x, y, face.get(16 + x * 2, 8 + y * 2));
  return chibi;
}

Canvas generic_face(Rgba cloth, int hair_style) {
  return face({"", rgb(232, 192, 152), rgb(96, 72, 48), cloth, rgb(48, 40, 32), hair_style});
}

Canvas armory_keeper_portrait() {
  return keeper_face({"Armorer", rgb(216, 168, 128), rgb(72, 48, 32), rgb(88, 96, 112), rgb(48, 40, 32), 0}, true);
}

Canvas repair_keeper_portrait() {
  return keeper_face({"Repairer", rgb(200, 152, 112), rgb(176, 176, 184), rgb(64, 104, 88), rgb(40, 56, 48), 2}, false);
}

void generate_portraits(const std::filesystem::path& resources_dir) {
  const auto dir = resources_dir / "portraits";
  const std::vector<Character> cast = {
      {"Alden", rgb(248, 208, 168), rgb(72, 104, 200), rgb(40, 72, 160), rgb(40, 72, 152), 0},
      {"Brisa", rgb(240, 200, 160), rgb(200, 96, 48), rgb(64, 128, 72), rgb(56, 112, 56), 1},
      {"Corvin", rgb(208, 160, 120), rgb(88, 64, 40), rgb(120, 120, 136), rgb(72, 48, 32), 4},
      {"Dara", rgb(248, 216, 192), rgb(232, 224, 200), rgb(104, 64, 152), rgb(120, 56, 160), 3},
      {"Vesk", rgb(200, 176, 160), rgb(40, 32, 40), rgb(144, 32, 40), rgb(184, 24, 24), 2},
      {"Soldier", rgb(232, 192, 152), rgb(120, 96, 64), rgb(120, 48, 48), rgb(64, 48, 32), 4},
      {"Edric", rgb(240, 204, 168), rgb(176, 120, 56), rgb(96, 120, 72), rgb(72, 96, 56), 0},
      {"Gorm", rgb(192, 152, 120), rgb(56, 48, 40), rgb(104, 40, 120), rgb(40, 32, 32), 2},
  };
  nlohmann::ordered_json manifest = nlohmann::ordered_json::array();
  for (const Character& ch : cast) {
    portrait_sheet(ch).save_png(dir / (ch.nid + ".png"));
    nlohmann::ordered_json row;
    row["nid"] = ch.nid;
    row["blinking_offset"] = {kEyeX, kEyeY};
    row["smiling_offset"] = {kMouthX, kMouthY};
    row["info_offset"] = 4;
    manifest.push_back(row);
  }
  write_project_json(dir / "portraits.json", manifest);
  std::cout << "portraits: " << cast.size() << "\n";
}

}  // namespace qv::tools
