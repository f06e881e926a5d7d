// Unit map sprites: for each class a standing sheet (<nid>-stand.png, 192×144:
// rows of three 64×48 frames: passive, grey, active) and a moving sheet
// (<nid>-move.png, 192×160: rows of four 48×40 frames facing down, left,
// right and up). They are drawn only in the colours of the built-in palette
// "map_sprite_blue" on the colour key, so the engine can recolour them into
// any team's palette colour by colour.

#include "asset_generator/canvas.h"
#include "asset_generator/generators.h"
#include "asset_generator/output_files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <iostream>
#include <string>
#include <vector>

namespace qv::tools {

namespace {

// The 16 colours of "map_sprite_blue"; index 0 is the colour key.
const std::array<Rgba, 16> kBlue = {
    kColorKey,         rgb(88, 72, 120),  rgb(144, 184, 232), rgb(216, 232, 240),
    rgb(112, 96, 96),  rgb(176, 144, 88), rgb(248, 248, 208), rgb(56, 56, 144),
    rgb(56, 80, 224),  rgb(40, 160, 248), rgb(24, 240, 248),  rgb(232, 16, 24),
    rgb(248, 248, 64), rgb(248, 248, 248), rgb(64, 56, 56),   rgb(128, 136, 112)};

// Named roles of the palette.
const Rgba kOutline = kBlue[14];
const Rgba kSkin = kBlue[6];
const Rgba kSkinShade = kBlue[5];
const Rgba kCloth = kBlue[8];
const Rgba kClothDark = kBlue[7];
const Rgba kClothLight = kBlue[9];
const Rgba kTrim = kBlue[10];
const Rgba kHair = kBlue[12];
const Rgba kBrown = kBlue[4];
const Rgba kSteel = kBlue[3];
const Rgba kSteelDark = kBlue[2];
const Rgba kWhite = kBlue[13];
const Rgba kGrey = kBlue[15];
const Rgba kDeep = kBlue[1];
const Rgba kRed = kBlue[11];

enum class Facing { Down, Left, Right, Up };

struct ClassLook {
  std::string nid;
  enum Kind { Sword, Axe, Bow, Armor, Horse, Robe, Wings } kind;
  bool cape = false;
};

// One unit drawn with its feet on the bottom of the tile whose top-left
// corner is (tx, ty). `step` moves the legs, `lift` raises the whole body,
// `swing` moves the weapon (0 rest, 1 raised, 2 struck).
void draw_unit(Canvas& c, int tx, int ty, const ClassLook& look, Facing facing, int step, int lift,
               int swing) {
  const int cx = tx + 8;
  const int feet = ty + 15 - lift;
  const bool side = facing == Facing::Left || facing == Facing::Right;
  const int dir = facing == Facing::Left ? -1 : 1;

  if (look.kind == ClassLook::Horse) {
    // The horse: a body with four legs and a head ahead of the rider.
    const int hx = cx + (side ? 0 : 0);
    c.fill_rect(hx - 7, feet - 8, 14, 5, kBrown);
    c.outline_rect(hx - 8, feet - 9, 16, 7, kOutline);
    for (int i = 0; i < 4; ++i) {
      const int lx = hx - 6 + i * 4;
      const int lift_leg = ((i + step) % 2) ? 1 : 0;
      c.vline(lx, feet - 3, feet - lift_leg, kOutline);
    }
    const int head_x = side ? hx + dir * 8 : hx;
    c.fill_rect(head_x - 2, feet - 13, 4, 5, kBrown);
    c.outline_rect(head_x - 3, feet - 14, 6, 7, kOutline);
    c.set(head_x, feet - 12, kOutline);
  }
  const bool mounted = look.kind == ClassLook::Horse;
  const int hip = mounted ? feet - 8 : feet - 4;
  // Legs.
  if (!mounted) {
    const int spread = step % 2 ? 2 : 1;
    c.fill_rect(cx - 1 - spread - 1, hip, 2, feet - hip + 1, kClothDark);
    c.fill_rect(cx + spread, hip, 2, feet - hip + 1, kClothDark);
    c.set(cx - spread - 2, feet - (step == 1 ? 1 : 0), kOutline);
    c.set(cx + spread + 1, feet - (step == 3 ? 1 : 0), kOutline);
  }
  // Body.
  const bool armour = look.kind == ClassLook::Armor;
  const int bw = armour ? 12 : 8;
  const int bh = look.kind == ClassLook::Robe ? 9 : 7;
  const int body_top = hip - bh + (look.kind == ClassLook::Robe ? 4 : 0);
  if (look.cape) {
    // A cape hanging behind the body, swaying with the step.
    const int sway = step % 2;
    c.fill_rect(cx - bw / 2 - 1, body_top + 1, bw + 2, bh + 2 + sway, kRed);
    c.hline(cx - bw / 2 - 1, cx + bw / 2, body_top + bh + 2 + sway, kOutline);
  }
  c.fill_rect(cx - bw / 2, body_top, bw, bh, armour ? kSteelDark : kCloth);
  c.outline_rect(cx - bw / 2 - 1, body_top - 1, bw + 2, bh + 2, kOutline);
  c.hline(cx - bw / 2, cx + bw / 2 - 1, body_top + bh - 2, armour ? kGrey : kTrim);
  if (look.kind == ClassLook::Robe) c.vline(cx, body_top + 1, body_top + bh - 1, kClothLight);
  // Wings behind the rider, raised rather than spread: they stay within
  // the unit's tile, so a list that draws the sprite beside a name (the
  // unit overview) keeps the name clear.
  if (look.kind == ClassLook::Wings) {
    const int flap = step % 2 ? -3 : 0;
    c.fill_triangle(cx - 4, body_top + 2, cx - 7, body_top - 7 + flap, cx - 7, body_top + 5, kWhite);
    c.fill_triangle(cx + 4, body_top + 2, cx + 7, body_top - 7 + flap, cx + 7, body_top + 5, kWhite);
    c.line(cx - 4, body_top + 2, cx - 7, body_top - 7 + flap, kSteelDark);
    c.line(cx + 4, body_top + 2, cx + 7, body_top - 7 + flap, kSteelDark);
  }
  // Head.
  const int head_y = body_top - 4;
  c.fill_circle(cx, head_y, 3, armour ? kGrey : kSkin);
  c.outline_rect(cx - 4, head_y - 4, 9, 9, kOutline);
  for (auto [x, y] : {std::pair{-4, -4}, {4, -4}, {-4, 4}, {4, 4}}) c.set(cx + x, head_y + y, kColorKey);
  if (armour) {
    c.hline(cx - 3, cx + 3, head_y, kOutline);  // visor
  } else {
    // Hair on top (and all over the back of the head when facing up).
    const Rgba hair = look.kind == ClassLook::Axe ? kBrown : kHair;
    c.hline(cx - 3, cx + 3, head_y - 3, hair);
    c.hline(cx - 3, cx + 3, head_y - 2, hair);
    if (facing == Facing::Up) c.fill_rect(cx - 3, head_y - 3, 7, 6, hair);
    if (facing == Facing::Down) {
      c.set(cx - 1, head_y, kOutline);
      c.set(cx + 1, head_y, kOutline);
      c.set(cx, head_y + 2, kSkinShade);
    } else if (side) {
      c.set(cx + dir * 2, head_y, kOutline);
      c.vline(cx - dir * 3, head_y - 2, head_y + 1, hair);
    }
  }
  if (look.kind == ClassLook::Robe) c.fill_triangle(cx - 4, head_y - 3, cx + 4, head_y - 3, cx, head_y - 9, kClothDark);

  // Weapon in the leading hand.
  const int hand_x = facing == Facing::Left ? cx - bw / 2 - 2 : cx + bw / 2 + 1;
  const int hand_y = body_top + 3;
  const int sdir = facing == Facing::Left ? -1 : 1;
  c.set(hand_x, hand_y, kSkin);
  switch (look.kind) {
    case ClassLook::Sword:
    case ClassLook::Wings: {
      const int tip_x = hand_x + sdir * (swing == 2 ? 7 : 2);
      const int tip_y = hand_y - (swing == 1 ? 9 : swing == 2 ? 2 : 7);
      c.line(hand_x, hand_y - 1, tip_x, tip_y, kSteel);
      c.set(hand_x, hand_y, kBrown);
      c.hline(hand_x - 1, hand_x + 1, hand_y - 1, kTrim);
      break;
    }
    case ClassLook::Axe: {
      const int top_y = hand_y - (swing == 1 ? 10 : swing == 2 ? 3 : 7);
      const int top_x = hand_x + sdir * (swing == 2 ? 6 : 1);
      c.line(hand_x, hand_y, top_x, top_y, kBrown);
      c.fill_rect(top_x - (sdir < 0 ? 3 : 0), top_y - 1, 3, 4, kSteel);
      c.outline_rect(top_x - (sdir < 0 ? 4 : 1), top_y - 2, 5, 6, kOutline);
      break;
    }
    case ClassLook::Bow: {
      const int draw = swing == 1 ? 2 : 0;
      for (int y = -5; y <= 5; ++y) c.set(hand_x + sdir * (2 - (y * y) / 10), hand_y + y, kBrown);
      c.vline(hand_x - sdir * draw, hand_y - 4, hand_y + 4, kWhite);
      if (swing != 2) c.hline(std::min(hand_x, hand_x + sdir * 6), std::max(hand_x, hand_x + sdir * 6), hand_y, kSteelDark);
      break;
    }
    case ClassLook::Armor:
    case ClassLook::Horse: {
      const int reach = swing == 2 ? 6 : swing == 1 ? -2 : 0;
      // At rest the lance stands within the unit's tile: a list that draws
      // the sprite beside a name keeps the name clear.
      const int tip_x = swing == 0 ? std::clamp(hand_x + sdir * 3, cx - 8, cx + 7) : hand_x + sdir * (3 + reach);
      c.line(tip_x - sdir * 6, hand_y + 2, tip_x, hand_y - 9 + (swing == 2 ? 6 : 0), kSteelDark);
      c.set(tip_x, hand_y - 9 + (swing == 2 ? 6 : 0), kWhite);
      if (look.kind == ClassLook::Armor) {
        const int sx = facing == Facing::Left ? cx + bw / 2 : cx - bw / 2 - 4;
        c.fill_rect(sx, body_top, 4, 7, kClothLight);
        c.outline_rect(sx, body_top, 4, 7, kOutline);
      }
      break;
    }
    case ClassLook::Robe: {
      // A book that glows while casting.
      c.fill_rect(hand_x - 1, hand_y - 2, 3, 4, kRed);
      c.outline_rect(hand_x - 2, hand_y - 3, 5, 6, kOutline);
      if (swing >= 1) {
        c.set(hand_x, hand_y - 6, kTrim);
        c.set(hand_x - 1, hand_y - 5, kClothLight);
        c.set(hand_x + 1, hand_y - 5, kClothLight);
        if (swing == 2) c.fill_circle(hand_x + sdir * 4, hand_y - 6, 2, kTrim);
      }
      break;
    }
  }
}

void make_sheets(const ClassLook& look, const std::filesystem::path& dir) {
  // Standing sheet: passive row (y 0), grey row (y 48), active row (y 96).
  Canvas stand(192, 144, kColorKey);
  const int lifts[3] = {0, 1, 0};
  for (int f = 0; f < 3; ++f) {
    draw_unit(stand, f * 64 + 24, 24, look, Facing::Down, 0, lifts[f], 0);
    // The grey row: the same frames in the palette's greys.
    Canvas grey(64, 48, kColorKey);
    draw_unit(grey, 24, 24, look, Facing::Down, 0, lifts[f], 0);
    for (const Rgba& from : kBlue)
      if (!(from == kColorKey) && !(from == kOutline)) grey.replace(from, from == kWhite || from == kSkin ? kSteel : kGrey);
    stand.paste(grey, f * 64, 48, false);
    draw_unit(stand, f * 64 + 24, 96 + 24, look, Facing::Down, f == 1 ? 2 : 0, 1, f);
  }
  stand.save_png(dir / (look.nid + "-stand.png"));

  // Moving sheet: four frames for each facing.
  Canvas move(192, 160, kColorKey);
  const Facing facings[4] = {Facing::Down, Facing::Left, Facing::Right, Facing::Up};
  for (int row = 0; row < 4; ++row)
    for (int f = 0; f < 4; ++f)
      draw_unit(move, f * 48 + 16, row * 40 + 24, look, facings[row], f, f % 2, 0);
  move.save_png(dir / (look.nid + "-move.png"));
}

}  // namespace

void generate_map_sprites(const std::filesystem::path& resources_dir) {
  const auto dir = resources_dir / "map_sprites";
  const std::vector<ClassLook> looks = {
      {"Lord", ClassLook::Sword, true},     {"Mercenary", ClassLook::Sword},
      {"Fighter", ClassLook::Axe},    {"Archer", ClassLook::Bow},
      {"Knight", ClassLook::Armor},   {"Cavalier", ClassLook::Horse},
      {"Mage", ClassLook::Robe},      {"Pegasus Knight", ClassLook::Wings},
  };
  nlohmann::ordered_json manifest = nlohmann::ordered_json::array();
  for (const ClassLook& look : looks) {
    make_sheets(look, dir);
    manifest.push_back(look.nid);
  }
  write_project_json(dir / "map_sprites.json", manifest);
  std::cout << "map sprites: " << looks.size() << " classes\n";
}

}  // namespace qv::tools
