// Battle animations: the combat palettes (palette_data chunk folder), one
// combat animation for each class of the demo's units, the fire
// spell, the promotion's two flares and the turnwheel's flash. Sheets
// are drawn in palette references: a pixel (0, x, y) takes the colour at
// grid position (x, y) of the palette chosen for the unit; (0, 0, 0) refers
// to the palette's first colour, the colour key, and is transparent.

#include "asset_generator/canvas.h"
#include "asset_generator/generators.h"
#include "asset_generator/output_files.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace qv::tools {

namespace {

using nlohmann::ordered_json;
namespace fs = std::filesystem;

// Palette roles by grid index (index i sits at (i mod 8, i div 8)).
enum Role {
  kKey = 0, kOutline, kSkin, kSkinShade, kHair, kCloth, kClothDark, kClothLight,
  kSteel, kSteelDark, kLeather, kTrim, kEye, kCape, kCapeDark, kHighlight
};

Rgba ref(int role) { return rgb(0, role % 8, role / 8); }

struct PaletteDef {
  std::string nid;
  std::array<Rgba, 16> colours;
};

std::array<Rgba, 16> soldier_colours(Rgba cloth, Rgba hair, Rgba cape) {
  return {kColorKey,          rgb(40, 32, 40),    rgb(248, 208, 168), rgb(208, 160, 120),
          hair,               cloth,              darker(cloth, 0.35), lighter(cloth, 0.35),
          rgb(216, 224, 232), rgb(128, 136, 160), rgb(128, 88, 48),   rgb(232, 192, 72),
          rgb(40, 56, 96),    cape,               darker(cape, 0.4),  rgb(255, 255, 255)};
}

ordered_json palette_json(const PaletteDef& p) {
  ordered_json entries = ordered_json::array();
  for (int i = 0; i < 16; ++i)
    entries.push_back(ordered_json::array(
        {ordered_json::array({i % 8, i / 8}),
         ordered_json::array({p.colours[i].r, p.colours[i].g, p.colours[i].b})}));
  return ordered_json::array({p.nid, entries});
}

enum class Weapon { none, sword, axe, lance };

// The weapon arm of a figure facing left whose body is centred on `cx`,
// for the pose numbering of the figures below.
void draw_arm(Canvas& c, int pose, int cx, int crouch, Weapon weapon) {
  int hand_x = cx - 10, hand_y = 36 + crouch;
  int tip_x = hand_x - 4, tip_y = hand_y - 20;
  switch (pose) {
    case 1: tip_x = hand_x - 16; tip_y = hand_y - 12; break;
    case 2: hand_y -= 8; tip_x = hand_x + 6; tip_y = hand_y - 22; break;
    case 3: hand_x -= 6; tip_x = hand_x - 24; tip_y = hand_y + 8; break;
    case 4: tip_x = hand_x + 2; tip_y = hand_y - 22; break;
    case 5: hand_y += 4; tip_x = hand_x - 2; tip_y = hand_y + 18; break;
    case 6: hand_x = cx - 6; break;
    case 7: hand_x = cx - 20; break;
    default: break;
  }
  c.line(cx - 6, 31 + crouch, hand_x, hand_y, ref(kCloth));
  c.line(cx - 6, 32 + crouch, hand_x, hand_y + 1, ref(kClothDark));
  c.fill_rect(hand_x - 1, hand_y - 1, 3, 3, ref(kSkin));
  if (weapon == Weapon::sword) {
    c.line(hand_x, hand_y, tip_x, tip_y, ref(kSteel));
    c.line(hand_x + 1, hand_y, tip_x + 1, tip_y, ref(kSteelDark));
    c.line(hand_x - 2, hand_y + 2, hand_x + 2, hand_y - 2, ref(kTrim));
  } else if (weapon == Weapon::lance) {
    // A long shaft through the hand, its butt behind, a steel point ahead.
    const int dx = tip_x - hand_x, dy = tip_y - hand_y;
    const int point_x = hand_x + dx * 3 / 2, point_y = hand_y + dy * 3 / 2;
    c.line(hand_x - dx / 2, hand_y - dy / 2, point_x, point_y, ref(kLeather));
    c.fill_triangle(point_x, point_y, point_x + dx / 5 + 2, point_y + dy / 5 + 2, point_x + dx / 5 - 2,
                    point_y + dy / 5 - 2, ref(kSteel));
  } else if (weapon == Weapon::axe) {
    // A wooden haft with a broad head at its far end.
    c.line(hand_x, hand_y, tip_x, tip_y, ref(kLeather));
    c.line(hand_x + 1, hand_y, tip_x + 1, tip_y, ref(kLeather));
    c.fill_circle(tip_x, tip_y, 5, ref(kSteel));
    c.fill_circle(tip_x + 2, tip_y + 1, 3, ref(kSteelDark));
  }
  if (pose == 3 || pose == 7) {
    // Motion lines of the strike.
    for (int i = 0; i < 3; ++i) c.hline(hand_x + 4, hand_x + 12, hand_y - 6 + i * 6, ref(kHighlight));
  }
}

// One swordsman frame, 64×64, facing left (the player's side is the right).
// `pose`: 0 stand, 1 ready, 2 swing up, 3 strike, 4 dodge back, 5 hurt,
// 6 punch wind-up, 7 punch.
// Without `cape` it is the trainee: the same figure, lighter kit.
Canvas swordsman_frame(int pose, Weapon weapon, bool cape = true) {
  Canvas c(64, 64, ref(kKey));
  const int lean = pose == 4 ? 6 : (pose == 3 || pose == 7) ? -4 : 0;
  const int crouch = pose == 5 ? 3 : pose == 1 ? 1 : 0;
  const int cx = 32 + lean, feet = 62;
  if (cape) {
    c.fill_triangle(cx + 2, 28 + crouch, cx + 14, 56, cx + 4, 56, ref(kCape));
    c.line(cx + 2, 28 + crouch, cx + 14, 56, ref(kCapeDark));
  }
  // Legs.
  c.fill_rect(cx - 6, 46, 5, feet - 46, ref(kClothDark));
  c.fill_rect(cx + 2, 46, 5, feet - 46, ref(kClothDark));
  c.fill_rect(cx - 7, feet - 3, 7, 3, ref(kLeather));
  c.fill_rect(cx + 2, feet - 3, 7, 3, ref(kLeather));
  // Body.
  c.fill_rect(cx - 8, 28 + crouch, 16, 19 - crouch, ref(kCloth));
  c.vline(cx - 7, 29 + crouch, 45, ref(kClothLight));
  c.hline(cx - 8, cx + 7, 44, ref(kTrim));
  c.outline_rect(cx - 9, 27 + crouch, 18, 21 - crouch, ref(kOutline));
  // Head.
  const int hy = 20 + crouch;
  c.fill_circle(cx, hy, 7, ref(kSkin));
  c.fill_rect(cx - 7, hy - 8, 15, 6, ref(kHair));
  c.fill_rect(cx + 4, hy - 4, 4, 7, ref(kHair));
  c.set(cx - 4, hy, ref(kEye));
  c.set(cx - 4, hy + 1, ref(kEye));
  c.hline(cx - 5, cx - 2, hy + 4, ref(kSkinShade));
  draw_arm(c, pose, cx, crouch, weapon);
  return c;
}

// The fighter's line: the fighter, the veteran (a steel cap and a
// shoulder plate) and the champion (cap, plate and a cape behind).
enum class Rank { fighter, veteran, champion };

// One fighter frame, 64×64, facing left: a broad, bare-armed figure with a
// headband, in the swordsman's pose numbering.
Canvas fighter_frame(int pose, Weapon weapon, Rank rank = Rank::fighter) {
  Canvas c(64, 64, ref(kKey));
  const int lean = pose == 4 ? 6 : (pose == 3 || pose == 7) ? -4 : 0;
  const int crouch = pose == 5 ? 3 : pose == 1 ? 1 : 0;
  const int cx = 32 + lean, feet = 62;
  if (rank == Rank::champion) {
    c.fill_triangle(cx + 4, 27 + crouch, cx + 18, 58, cx + 6, 58, ref(kCape));
    c.line(cx + 4, 27 + crouch, cx + 18, 58, ref(kCapeDark));
  }
  // Legs apart.
  c.fill_rect(cx - 9, 46, 6, feet - 46, ref(kLeather));
  c.fill_rect(cx + 3, 46, 6, feet - 46, ref(kLeather));
  c.fill_rect(cx - 10, feet - 3, 8, 3, ref(kOutline));
  c.fill_rect(cx + 3, feet - 3, 8, 3, ref(kOutline));
  // Broad body: a vest over bare skin, a belt.
  c.fill_rect(cx - 11, 27 + crouch, 22, 20 - crouch, ref(kSkin));
  c.fill_rect(cx - 7, 27 + crouch, 14, 20 - crouch, ref(kCloth));
  c.vline(cx - 6, 28 + crouch, 45, ref(kClothLight));
  c.fill_rect(cx - 11, 44, 22, 3, ref(kLeather));
  c.set(cx, 45, ref(kTrim));
  c.outline_rect(cx - 12, 26 + crouch, 24, 22 - crouch, ref(kOutline));
  // Head with a headband.
  const int hy = 19 + crouch;
  c.fill_circle(cx, hy, 7, ref(kSkin));
  c.fill_rect(cx - 7, hy - 8, 15, 4, ref(kHair));
  c.hline(cx - 7, cx + 7, hy - 4, ref(kCape));
  c.fill_rect(cx + 6, hy - 4, 4, 2, ref(kCapeDark));
  c.set(cx - 4, hy, ref(kEye));
  c.set(cx - 4, hy + 1, ref(kEye));
  c.hline(cx - 5, cx - 1, hy + 5, ref(kHair));  // beard line
  if (rank != Rank::fighter) {
    c.fill_rect(cx - 8, hy - 9, 17, 5, ref(kSteel));
    c.hline(cx - 8, cx + 8, hy - 5, ref(kSteelDark));
    c.fill_rect(cx - 13, 26 + crouch, 8, 5, ref(kSteel));
    c.outline_rect(cx - 13, 26 + crouch, 8, 5, ref(kSteelDark));
  }
  draw_arm(c, pose, cx, crouch, weapon);
  return c;
}

// One knight frame, 64×64, facing left: plate armour over the cloth, a
// closed helm with a plume, in the swordsman's pose numbering.
Canvas knight_frame(int pose, Weapon weapon) {
  Canvas c(64, 64, ref(kKey));
  const int lean = pose == 4 ? 4 : (pose == 3 || pose == 7) ? -3 : 0;
  const int crouch = pose == 5 ? 2 : 0;
  const int cx = 32 + lean, feet = 62;
  c.fill_rect(cx - 9, 46, 7, feet - 46, ref(kSteelDark));
  c.fill_rect(cx + 2, 46, 7, feet - 46, ref(kSteelDark));
  c.fill_rect(cx - 10, feet - 3, 9, 3, ref(kSteel));
  c.fill_rect(cx + 2, feet - 3, 9, 3, ref(kSteel));
  c.fill_rect(cx - 12, 26 + crouch, 24, 21 - crouch, ref(kSteel));
  c.fill_rect(cx - 5, 30 + crouch, 10, 14 - crouch, ref(kCloth));
  c.vline(cx - 10, 28 + crouch, 45, ref(kHighlight));
  c.hline(cx - 12, cx + 11, 44, ref(kTrim));
  c.outline_rect(cx - 13, 25 + crouch, 26, 23 - crouch, ref(kOutline));
  const int hy = 17 + crouch;
  c.fill_circle(cx, hy, 8, ref(kSteel));
  c.hline(cx - 7, cx - 1, hy, ref(kOutline));  // the visor's slit
  c.fill_rect(cx + 5, hy - 4, 3, 8, ref(kSteelDark));
  c.fill_triangle(cx - 2, hy - 8, cx + 10, hy - 14, cx + 6, hy - 6, ref(kCape));
  draw_arm(c, pose, cx - 2, crouch, weapon);
  return c;
}

// One pegasus knight frame, 64×64, facing left: a rider on a winged white
// horse, the wings raised or lowered by the pose.
Canvas pegasus_frame(int pose, Weapon weapon) {
  Canvas c(64, 64, ref(kKey));
  const int lean = pose == 4 ? 5 : (pose == 3 || pose == 7) ? -4 : 0;
  const int bob = pose == 5 ? 2 : (pose == 2 ? -2 : 0);
  const int cx = 34 + lean;
  // The far wing, then the horse: body, legs, neck and head.
  const int wing_tip_y = pose == 2 || pose == 3 ? 2 : 12;
  c.fill_triangle(cx + 2, 40 + bob, cx + 24, wing_tip_y + bob, cx + 16, 42 + bob, ref(kSteel));
  c.fill_ellipse(cx + 2, 46 + bob, 16, 7, ref(kHighlight));
  for (int leg : {-10, -4, 8, 14}) c.vline(cx + leg, 51 + bob, 61, ref(kSteel));
  c.fill_triangle(cx - 12, 44 + bob, cx - 20, 28 + bob, cx - 8, 40 + bob, ref(kHighlight));
  c.fill_ellipse(cx - 22, 28 + bob, 5, 3, ref(kHighlight));
  c.set(cx - 24, 27 + bob, ref(kOutline));
  c.fill_rect(cx - 18, 24 + bob, 4, 3, ref(kHair));  // the mane
  // The near wing over the body.
  c.fill_triangle(cx + 4, 42 + bob, cx + 18, wing_tip_y + 8 + bob, cx + 12, 44 + bob, ref(kHighlight));
  c.line(cx + 4, 42 + bob, cx + 18, wing_tip_y + 8 + bob, ref(kSteelDark));
  // The rider.
  c.fill_rect(cx - 4, 26 + bob, 10, 14, ref(kCloth));
  c.vline(cx - 3, 27 + bob, 38 + bob, ref(kClothLight));
  c.outline_rect(cx - 5, 25 + bob, 12, 16, ref(kOutline));
  const int hy = 19 + bob;
  c.fill_circle(cx + 1, hy, 6, ref(kSkin));
  c.fill_rect(cx - 4, hy - 7, 12, 5, ref(kHair));
  c.fill_rect(cx + 4, hy - 3, 4, 9, ref(kHair));
  c.set(cx - 2, hy, ref(kEye));
  draw_arm(c, pose, cx + 4, bob - 6, weapon);
  return c;
}

// A strike frame with the javelin thrown: the shaft flies ahead of the
// figure, level, with motion lines behind it.
Canvas thrown(Canvas c) {
  c.line(2, 30, 22, 28, ref(kLeather));
  c.fill_triangle(0, 31, 5, 27, 5, 32, ref(kSteel));
  for (int i = 0; i < 3; ++i) c.hline(24, 32, 24 + i * 4, ref(kHighlight));
  return c;
}

// One archer frame, 64×64, facing left: a hooded figure holding a bow in
// the front hand. `pose`: 0 stand, 1 draw, 2 release (the arrow away),
// 4 dodge back, 5 hurt; without the bow, the swordsman's numbering.
Canvas archer_frame(int pose, bool with_bow = true) {
  Canvas c(64, 64, ref(kKey));
  const int lean = pose == 4 ? 6 : 0;
  const int crouch = pose == 5 ? 3 : 0;
  const int cx = 32 + lean, feet = 62;
  c.fill_rect(cx - 5, 46, 4, feet - 46, ref(kClothDark));
  c.fill_rect(cx + 2, 46, 4, feet - 46, ref(kClothDark));
  c.fill_rect(cx - 6, feet - 3, 6, 3, ref(kLeather));
  c.fill_rect(cx + 2, feet - 3, 6, 3, ref(kLeather));
  c.fill_rect(cx + 6, 28 + crouch, 4, 14, ref(kLeather));  // the quiver
  c.fill_rect(cx - 7, 28 + crouch, 14, 19 - crouch, ref(kCloth));
  c.vline(cx - 6, 29 + crouch, 45, ref(kClothLight));
  c.outline_rect(cx - 8, 27 + crouch, 16, 21 - crouch, ref(kOutline));
  const int hy = 20 + crouch;
  c.fill_circle(cx, hy, 7, ref(kCloth));  // the hood
  c.fill_circle(cx - 2, hy + 1, 5, ref(kSkin));
  c.set(cx - 4, hy, ref(kEye));
  if (!with_bow) {
    draw_arm(c, pose, cx, crouch, Weapon::none);
    return c;
  }
  // The bow: an arc before the body, its string pulled back when drawing.
  const int bow_x = pose == 1 ? cx - 18 : cx - 14, mid_y = 34 + crouch;
  for (int dy = -12; dy <= 12; ++dy) c.set(bow_x - (144 - dy * dy) / 24, mid_y + dy, ref(kLeather));
  const int pull = pose == 1 ? cx - 4 : bow_x;
  c.line(bow_x, mid_y - 12, pull, mid_y, ref(kHighlight));
  c.line(bow_x, mid_y + 12, pull, mid_y, ref(kHighlight));
  c.line(cx - 6, 31 + crouch, bow_x - 5, mid_y, ref(kCloth));  // the bow arm
  c.fill_rect(bow_x - 6, mid_y - 1, 3, 3, ref(kSkin));
  if (pose == 1) c.line(pull, mid_y, bow_x - 10, mid_y, ref(kSteel));  // the nocked arrow
  if (pose == 2) {
    c.line(2, mid_y, 14, mid_y, ref(kSteel));
    for (int i = 0; i < 3; ++i) c.hline(bow_x - 8, bow_x - 2, mid_y - 4 + i * 4, ref(kHighlight));
  }
  return c;
}

// One mage frame, 64×64, facing left: a robed figure in a pointed hat.
// `pose`: 0 stand, 1 ready, 2 cast (the hand raised and glowing),
// 4 dodge back, 5 hurt, 6 and 7 the unarmed push.
Canvas mage_frame(int pose) {
  Canvas c(64, 64, ref(kKey));
  const int lean = pose == 4 ? 6 : pose == 7 ? -4 : 0;
  const int crouch = pose == 5 ? 3 : 0;
  const int cx = 32 + lean, feet = 62;
  // The robe widens to the feet.
  c.fill_triangle(cx - 6, 28 + crouch, cx - 13, feet, cx + 13, feet, ref(kCloth));
  c.fill_triangle(cx - 6, 28 + crouch, cx + 6, 28 + crouch, cx + 13, feet, ref(kCloth));
  c.line(cx - 6, 28 + crouch, cx - 13, feet, ref(kClothLight));
  c.hline(cx - 13, cx + 13, feet, ref(kTrim));
  c.hline(cx - 6, cx + 6, 40, ref(kTrim));
  const int hy = 21 + crouch;
  c.fill_circle(cx, hy, 6, ref(kSkin));
  c.fill_rect(cx + 2, hy - 3, 4, 8, ref(kHair));
  c.set(cx - 3, hy, ref(kEye));
  c.fill_rect(cx - 9, hy - 6, 19, 3, ref(kCapeDark));  // the hat's brim
  c.fill_triangle(cx - 6, hy - 6, cx + 6, hy - 6, cx + 5, hy - 20, ref(kCape));
  int hand_x = cx - 10, hand_y = 38 + crouch;
  if (pose == 1) hand_y = 32;
  if (pose == 2) { hand_x = cx - 14; hand_y = 22; }
  if (pose == 6) hand_x = cx - 6;
  if (pose == 7) hand_x = cx - 18;
  c.line(cx - 5, 31 + crouch, hand_x, hand_y, ref(kCloth));
  c.fill_rect(hand_x - 1, hand_y - 1, 3, 3, ref(kSkin));
  if (pose == 1 || pose == 2) {
    const int glow = pose == 2 ? 5 : 2;
    c.fill_circle(hand_x - 2, hand_y - 2, glow, ref(kTrim));
    c.fill_circle(hand_x - 2, hand_y - 2, glow / 2, ref(kHighlight));
  }
  return c;
}

// A cell of light in palette roles 1 (dim) to 3 (bright): `rings` rings of
// growing radius around (cx, cy), and a column of light `column` wide.
Canvas light_frame(int w, int h, int cx, int cy, int radius, int column) {
  Canvas c(w, h, ref(kKey));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double d = std::hypot(x - cx, (y - cy) * 1.2);
      const int ring = static_cast<int>(std::abs(d - radius));
      if (std::abs(x - cx) < column / 2) c.set(x, y, ref(std::abs(x - cx) < column / 4 ? 3 : 2));
      else if (ring < 2) c.set(x, y, ref(3));
      else if (ring < 4) c.set(x, y, ref(1));
    }
  return c;
}

Canvas fire_frame(int step) {
  Canvas c(64, 64, ref(kKey));
  const int r = 6 + step * 4;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const double dx = x - 32, dy = (y - 40) * 1.4;
      const double d = std::sqrt(dx * dx + dy * dy) + (y < 40 ? (40 - y) * 0.15 : 0);
      if (d < r * 0.45) c.set(x, y, ref(3));
      else if (d < r * 0.75) c.set(x, y, ref(2));
      else if (d < r) c.set(x, y, ref(1));
    }
  if (step >= 2)
    for (int i = 0; i < 6; ++i) c.set(32 + (i * 13 % 40) - 20, 40 - r - (i * 7) % 10, ref(2));
  return c;
}

ordered_json frame_json(const std::string& nid, int sheet_x, int sheet_y, int w, int h, int off_x,
                        int off_y) {
  return ordered_json::array({nid, {sheet_x, sheet_y, w, h}, {off_x, off_y}});
}

ordered_json cmd(const std::string& nid, ordered_json value = nullptr) {
  return ordered_json::array({nid, value});
}

// Lists are built as vectors: a braced list of [text, value] pairs would
// otherwise be read as a JSON object.
ordered_json pose(const std::string& nid, const std::vector<ordered_json>& timeline) {
  return ordered_json::array({ordered_json(nid), ordered_json(timeline)});
}

}  // namespace

void generate_combat(const fs::path& resources_dir) {
  // Palettes: the swordsman in each team's colours and in the lord's own,
  // and the fire effect's colours.
  const std::vector<PaletteDef> palettes = {
      {"Swordsman_Blue", soldier_colours(rgb(56, 96, 208), rgb(232, 200, 96), rgb(200, 48, 48))},
      {"Swordsman_Red", soldier_colours(rgb(192, 48, 48), rgb(96, 64, 40), rgb(64, 48, 48))},
      {"Swordsman_Green", soldier_colours(rgb(56, 152, 72), rgb(168, 112, 56), rgb(224, 200, 112))},
      {"Swordsman_Purple", soldier_colours(rgb(128, 64, 176), rgb(216, 216, 232), rgb(48, 40, 72))},
      {"Swordsman_Alden", soldier_colours(rgb(40, 72, 160), rgb(72, 104, 200), rgb(232, 232, 240))},
      {"Fighter_Blue", soldier_colours(rgb(72, 104, 184), rgb(120, 80, 48), rgb(232, 232, 240))},
      {"Fighter_Red", soldier_colours(rgb(168, 56, 40), rgb(56, 40, 32), rgb(232, 200, 72))},
      {"Fighter_Green", soldier_colours(rgb(72, 136, 64), rgb(120, 80, 48), rgb(200, 72, 48))},
      {"Fighter_Purple", soldier_colours(rgb(112, 72, 152), rgb(48, 40, 48), rgb(216, 216, 232))},
      {"Light", {kColorKey, rgb(120, 160, 248), rgb(200, 224, 255), rgb(255, 255, 255), rgb(0, 0, 0),
                 rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0),
                 rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0)}},
      {"Gold", {kColorKey, rgb(200, 144, 40), rgb(248, 216, 96), rgb(255, 255, 224), rgb(0, 0, 0),
                rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0),
                rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0)}},
      {"Fire", {kColorKey, rgb(200, 48, 24), rgb(248, 152, 40), rgb(255, 240, 160), rgb(0, 0, 0),
                rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0),
                rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0)}},
  };
  const auto palette_dir = resources_dir / "combat_palettes" / "palette_data";
  ordered_json order = ordered_json::array();
  for (const PaletteDef& p : palettes) {
    write_project_json(palette_dir / (clean_chunk_name(p.nid) + ".json"), ordered_json::array({palette_json(p)}));
    order.push_back(clean_chunk_name(p.nid));
  }
  write_project_json(palette_dir / ".orderkeys", order);

  // The swordsman ("Sword", "Unarmed") and the fighter ("Axe", "Sword",
  // "Unarmed"): one sheet per weapon animation, the same poses for each.
  const auto anim_dir = resources_dir / "combat_anims";
  const int offset_x = 120, offset_y = 72;  // where a 64×64 cell stands on the battle screen
  using FrameDrawer = std::function<Canvas(int pose)>;
  auto weapon_anim = [&](const std::string& anim_nid, const std::string& weapon_nid, const FrameDrawer& draw,
                         const std::vector<std::pair<std::string, int>>& frame_poses,
                         const std::vector<ordered_json>& poses) {
    Canvas sheet(64 * static_cast<int>(frame_poses.size()), 64, ref(kKey));
    ordered_json frames = ordered_json::array();
    for (size_t i = 0; i < frame_poses.size(); ++i) {
      sheet.paste(draw(frame_poses[i].second), static_cast<int>(i) * 64, 0, false);
      frames.push_back(frame_json(frame_poses[i].first, static_cast<int>(i) * 64, 0, 64, 64, offset_x, offset_y));
    }
    sheet.save_png(anim_dir / (anim_nid + "-" + weapon_nid + ".png"));
    ordered_json w;
    w["nid"] = weapon_nid;
    w["poses"] = ordered_json(poses);
    w["frames"] = std::move(frames);
    return w;
  };
  const ordered_json stand = pose("Stand", {cmd("frame", {1, "Stand"})});
  const std::vector<std::pair<std::string, int>> armed_frames = {
      {"Stand", 0}, {"Ready", 1}, {"SwingUp", 2}, {"Strike", 3}, {"Dodge", 4}, {"Hurt", 5}};
  const std::vector<ordered_json> armed_poses = {
      stand,
      pose("Attack", {cmd("frame", {8, "Ready"}), cmd("frame", {6, "SwingUp"}), cmd("sound", {"Attack Hit 1"}),
                      cmd("start_hit"), cmd("hit_spark"), cmd("frame", {4, "Strike"}), cmd("wait_for_hit", {"Strike", "Strike"}),
                      cmd("frame", {10, "Strike"}), cmd("frame", {6, "Ready"})}),
      pose("Miss", {cmd("frame", {8, "Ready"}), cmd("frame", {6, "SwingUp"}), cmd("miss"),
                    cmd("frame", {4, "Strike"}), cmd("wait_for_hit", {"Strike", "Strike"}),
                    cmd("frame", {10, "Strike"}), cmd("frame", {6, "Ready"})}),
      pose("Critical", {cmd("frame", {12, "Ready"}), cmd("self_tint", {4, {248, 248, 248}}),
                        cmd("frame", {6, "SwingUp"}), cmd("screen_shake"), cmd("crit_spark"), cmd("start_hit"),
                        cmd("frame", {4, "Strike"}), cmd("wait_for_hit", {"Strike", "Strike"}),
                        cmd("frame", {10, "Strike"}), cmd("frame", {6, "Ready"})}),
      pose("Dodge", {cmd("frame", {4, "Dodge"}), cmd("frame", {14, "Dodge"}), cmd("frame", {4, "Ready"})}),
      pose("Damaged", {cmd("frame", {2, "Hurt"}), cmd("platform_shake"), cmd("frame", {16, "Hurt"})}),
      pose("RangedStand", {cmd("frame", {1, "Ready"})})};
  const std::vector<std::pair<std::string, int>> unarmed_frames = {
      {"Stand", 0}, {"WindUp", 6}, {"Punch", 7}, {"Dodge", 4}, {"Hurt", 5}};
  const std::vector<ordered_json> unarmed_poses = {
      stand,
      pose("Attack", {cmd("frame", {8, "WindUp"}), cmd("start_hit"), cmd("hit_spark"), cmd("frame", {4, "Punch"}),
                      cmd("wait_for_hit", {"Punch", "Punch"}), cmd("frame", {6, "WindUp"})}),
      pose("Miss", {cmd("frame", {8, "WindUp"}), cmd("miss"), cmd("frame", {4, "Punch"}),
                    cmd("wait_for_hit", {"Punch", "Punch"}), cmd("frame", {6, "WindUp"})}),
      pose("Dodge", {cmd("frame", {4, "Dodge"}), cmd("frame", {12, "Dodge"})}),
      pose("Damaged", {cmd("frame", {18, "Hurt"})})};
  const auto team_palettes = [](const std::string& anim_nid) {
    ordered_json list = ordered_json::array();
    for (const char* colour : {"Blue", "Red", "Green", "Purple"})
      list.push_back(ordered_json::array({std::string("Generic") + colour, anim_nid + "_" + colour}));
    return list;
  };

  ordered_json swordsman;
  swordsman["nid"] = "Swordsman";
  swordsman["weapon_anims"] = ordered_json::array(
      {weapon_anim("Swordsman", "Sword", [](int p) { return swordsman_frame(p, Weapon::sword); }, armed_frames, armed_poses),
       weapon_anim("Swordsman", "Unarmed", [](int p) { return swordsman_frame(p, Weapon::none); }, unarmed_frames,
                   unarmed_poses)});
  swordsman["weapon_anims"].push_back(weapon_anim("Swordsman", "Lance",
                                                  [](int p) { return swordsman_frame(p, Weapon::lance); },
                                                  armed_frames, armed_poses));
  swordsman["palettes"] = team_palettes("Swordsman");
  swordsman["palettes"].push_back(ordered_json::array({"Alden", "Swordsman_Alden"}));

  ordered_json fighter;
  fighter["nid"] = "Fighter";
  fighter["weapon_anims"] = ordered_json::array(
      {weapon_anim("Fighter", "Axe", [](int p) { return fighter_frame(p, Weapon::axe); }, armed_frames, armed_poses),
       weapon_anim("Fighter", "Sword", [](int p) { return fighter_frame(p, Weapon::sword); }, armed_frames,
                   armed_poses),
       weapon_anim("Fighter", "Unarmed", [](int p) { return fighter_frame(p, Weapon::none); }, unarmed_frames,
                   unarmed_poses)});
  fighter["palettes"] = team_palettes("Fighter");
  // The trainee: an axe and bare hands, in the swordsman's colours.
  ordered_json trainee;
  trainee["nid"] = "Trainee";
  trainee["weapon_anims"] = ordered_json::array(
      {weapon_anim("Trainee", "Axe", [](int p) { return swordsman_frame(p, Weapon::axe, false); }, armed_frames,
                   armed_poses),
       weapon_anim("Trainee", "Unarmed", [](int p) { return swordsman_frame(p, Weapon::none, false); },
                   unarmed_frames, unarmed_poses)});
  trainee["palettes"] = team_palettes("Swordsman");

  // The other classes: an armed animation for the weapon their units
  // carry and bare hands, in the swordsman's or the fighter's colours.
  const auto class_anim = [&](const std::string& nid, const std::string& palettes,
                              std::vector<ordered_json> weapon_anims) {
    ordered_json made;
    made["nid"] = nid;
    made["weapon_anims"] = ordered_json(std::move(weapon_anims));
    made["palettes"] = team_palettes(palettes);
    return made;
  };
  const auto fighter_line = [&](const std::string& nid, Rank rank) {
    return class_anim(
        nid, "Fighter",
        {weapon_anim(nid, "Axe", [rank](int p) { return fighter_frame(p, Weapon::axe, rank); }, armed_frames,
                     armed_poses),
         weapon_anim(nid, "Unarmed", [rank](int p) { return fighter_frame(p, Weapon::none, rank); },
                     unarmed_frames, unarmed_poses)});
  };
  const ordered_json veteran = fighter_line("Veteran", Rank::veteran);
  const ordered_json champion = fighter_line("Champion", Rank::champion);
  const ordered_json knight = class_anim(
      "Knight", "Fighter",
      {weapon_anim("Knight", "Lance", [](int p) { return knight_frame(p, Weapon::lance); }, armed_frames, armed_poses),
       weapon_anim("Knight", "Unarmed", [](int p) { return knight_frame(p, Weapon::none); }, unarmed_frames,
                   unarmed_poses)});
  // A javelin (a lance that reaches two tiles) is thrown, near or far.
  const auto javelin = [](Canvas (*figure)(int, Weapon)) {
    return [figure](int p) { return p == 3 ? thrown(figure(3, Weapon::none)) : figure(p, Weapon::lance); };
  };
  swordsman["weapon_anims"].push_back(
      weapon_anim("Swordsman", "RangedLance", javelin([](int p, Weapon w) { return swordsman_frame(p, w); }),
                  armed_frames, armed_poses));
  const ordered_json pegasus = class_anim(
      "PegasusKnight", "Swordsman",
      {weapon_anim("PegasusKnight", "Lance", [](int p) { return pegasus_frame(p, Weapon::lance); }, armed_frames,
                   armed_poses),
       weapon_anim("PegasusKnight", "RangedLance", javelin(pegasus_frame), armed_frames, armed_poses),
       weapon_anim("PegasusKnight", "Unarmed", [](int p) { return pegasus_frame(p, Weapon::none); },
                   unarmed_frames, unarmed_poses)});

  // The archer shoots from afar: the string is drawn, the arrow leaves.
  const std::vector<std::pair<std::string, int>> bow_frames = {
      {"Stand", 0}, {"Draw", 1}, {"Release", 2}, {"Dodge", 4}, {"Hurt", 5}};
  const auto shot = [](const std::vector<ordered_json>& before_release) {
    std::vector<ordered_json> timeline = {cmd("frame", {12, "Draw"})};
    timeline.insert(timeline.end(), before_release.begin(), before_release.end());
    for (const ordered_json& c : {cmd("frame", {4, "Release"}), cmd("wait_for_hit", {"Release", "Release"}),
                                  cmd("frame", {10, "Release"}), cmd("frame", {6, "Stand"})})
      timeline.push_back(c);
    return timeline;
  };
  const std::vector<ordered_json> bow_poses = {
      stand,
      pose("Attack", shot({cmd("sound", {"Attack Hit 1"}), cmd("start_hit"), cmd("hit_spark")})),
      pose("Miss", shot({cmd("miss")})),
      pose("Critical", shot({cmd("self_tint", {4, {248, 248, 248}}), cmd("screen_shake"), cmd("crit_spark"),
                             cmd("start_hit")})),
      pose("Dodge", {cmd("frame", {4, "Dodge"}), cmd("frame", {14, "Dodge"}), cmd("frame", {4, "Stand"})}),
      pose("Damaged", {cmd("frame", {2, "Hurt"}), cmd("platform_shake"), cmd("frame", {16, "Hurt"})})};
  const ordered_json archer = class_anim(
      "Archer", "Swordsman",
      {weapon_anim("Archer", "RangedBow", [](int p) { return archer_frame(p); }, bow_frames, bow_poses),
       weapon_anim("Archer", "Unarmed", [](int p) { return archer_frame(p, false); },
                   unarmed_frames, unarmed_poses)});

  // The mage raises a glowing hand and casts the item's own spell effect,
  // whose hit is the strike.
  const std::vector<std::pair<std::string, int>> magic_frames = {
      {"Stand", 0}, {"Ready", 1}, {"Cast", 2}, {"Dodge", 4}, {"Hurt", 5}};
  const auto cast = [](const std::vector<ordered_json>& before_spell) {
    std::vector<ordered_json> timeline = {cmd("frame", {8, "Ready"})};
    timeline.insert(timeline.end(), before_spell.begin(), before_spell.end());
    for (const ordered_json& c : {cmd("frame", {6, "Cast"}), cmd("spell"), cmd("frame", {4, "Cast"}),
                                  cmd("wait_for_hit", {"Cast", "Cast"}), cmd("frame", {10, "Cast"}),
                                  cmd("frame", {6, "Ready"})})
      timeline.push_back(c);
    return timeline;
  };
  const std::vector<ordered_json> magic_poses = {
      stand, pose("Attack", cast({})), pose("Miss", cast({})),
      pose("Critical", cast({cmd("self_tint", {4, {248, 248, 248}}), cmd("screen_shake")})),
      pose("Dodge", {cmd("frame", {4, "Dodge"}), cmd("frame", {14, "Dodge"}), cmd("frame", {4, "Stand"})}),
      pose("Damaged", {cmd("frame", {2, "Hurt"}), cmd("platform_shake"), cmd("frame", {16, "Hurt"})})};
  const ordered_json mage = class_anim("Mage", "Swordsman",
                                       {weapon_anim("Mage", "MagicGeneric", mage_frame, magic_frames, magic_poses),
                                        weapon_anim("Mage", "Unarmed", mage_frame, unarmed_frames, unarmed_poses)});
  const ordered_json anims =
      ordered_json::array({swordsman, fighter, trainee, veteran, champion, knight, pegasus, archer, mage});
  write_project_json(anim_dir / "combat_anims.json", anims);

  // The fire spell: four growing flames.
  const auto effect_dir = resources_dir / "combat_effects";
  Canvas fire(256, 64, ref(kKey));
  ordered_json fire_frames = ordered_json::array();
  for (int i = 0; i < 4; ++i) {
    fire.paste(fire_frame(i), i * 64, 0, false);
    fire_frames.push_back(frame_json("Fire" + std::to_string(i + 1), i * 64, 0, 64, 64, 40, 72));
  }
  fire.save_png(effect_dir / "Fire.png");
  ordered_json effect;
  effect["nid"] = "Fire";
  effect["poses"] = ordered_json(std::vector<ordered_json>{
      pose("Attack", {cmd("blend", {true}), cmd("frame", {3, "Fire1"}), cmd("frame", {3, "Fire2"}),
                       cmd("sound", {"Attack Hit 2"}), cmd("frame", {4, "Fire3"}), cmd("spell_hit"),
                       cmd("frame", {6, "Fire4"}), cmd("frame", {3, "Fire3"}), cmd("frame", {2, "Fire1"})}),
       pose("Miss", {cmd("blend", {true}), cmd("frame", {3, "Fire1"}), cmd("frame", {3, "Fire2"}),
                     cmd("miss"), cmd("frame", {4, "Fire1"})})});
  effect["frames"] = fire_frames;
  effect["palettes"] = ordered_json::array({ordered_json::array({"Fire", "Fire"})});

  // Light effects, each a sheet of cells of light: the promotion's first
  // flare around the unit in its old class, the second around it in the
  // new one, and the turnwheel's full-screen flash.
  const auto light_effect = [&](const std::string& nid, const std::string& palette, int w, int h, int off_x,
                                int off_y, const std::vector<std::pair<int, int>>& radius_column,
                                const std::vector<ordered_json>& timeline) {
    Canvas sheet(w * static_cast<int>(radius_column.size()), h, ref(kKey));
    ordered_json frames = ordered_json::array();
    for (size_t i = 0; i < radius_column.size(); ++i) {
      const auto [radius, column] = radius_column[i];
      sheet.paste(light_frame(w, h, w / 2, h / 2, radius, column), static_cast<int>(i) * w, 0, false);
      frames.push_back(frame_json(nid + std::to_string(i + 1), static_cast<int>(i) * w, 0, w, h, off_x, off_y));
    }
    sheet.save_png(effect_dir / (nid + ".png"));
    ordered_json made;
    made["nid"] = nid;
    made["poses"] = ordered_json(std::vector<ordered_json>{pose("Attack", timeline)});
    made["frames"] = std::move(frames);
    made["palettes"] = ordered_json::array({ordered_json::array({palette, palette})});
    return made;
  };
  const auto frames_of = [](const std::string& nid, const std::vector<int>& counts) {
    std::vector<ordered_json> timeline = {cmd("blend", {true})};
    for (size_t i = 0; i < counts.size(); ++i)
      timeline.push_back(cmd("frame", {counts[i], nid + std::to_string(i + 1)}));
    return timeline;
  };
  const ordered_json promotion1 = light_effect("Promotion1", "Light", 64, 64, offset_x, offset_y,
                                               {{4, 4}, {10, 8}, {18, 12}, {26, 6}, {30, 2}},
                                               frames_of("Promotion1", {6, 6, 10, 10, 8}));
  const ordered_json promotion2 = light_effect("Promotion2", "Gold", 64, 64, offset_x, offset_y,
                                               {{30, 14}, {22, 10}, {14, 6}, {8, 2}},
                                               frames_of("Promotion2", {8, 8, 8, 12}));
  const ordered_json flash = light_effect("TurnwheelFlash", "Light", 240, 160, 0, 0,
                                          {{0, 240}, {40, 60}, {90, 8}}, frames_of("TurnwheelFlash", {3, 5, 8}));
  write_project_json(effect_dir / "combat_effects.json",
                     ordered_json::array({effect, promotion1, promotion2, flash}));
  std::cout << "combat: " << palettes.size() << " palettes, " << anims.size() << " animations, 4 effects\n";
}

}  // namespace qv::tools
