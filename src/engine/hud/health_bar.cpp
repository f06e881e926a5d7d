/*
 * Eases a shown HP toward the unit's real HP and draws it as a map bar, a combat window bar or
 * rows of blips. HealthBar::update reads the engine clock, interpolates from old_hp and stores the
 * result through the virtual set_hp, which is where CombatHealthBar adds its healing sound. The
 * draw methods use displayed_hp and do not advance it, so update has to run each frame for a bar
 * to move. CombatHealthBar also keeps finished pictures per shade and rebuilds them when its rows
 * change.
 */
#include "engine/hud/health_bar.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/hud/hud_text.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "engine/sound/sound_thread.h"

namespace qv::hud {

namespace {

// The divisor is at least 1, so a maximum of 0 cannot divide by zero, and HP above the maximum
// counts as a full bar.
double shown_share(int hp, int max_hp) {
  return std::clamp(static_cast<double>(hp) / std::max(1, max_hp), 0.0, 1.0);
}

// One shade per 16.67 ms frame of the blips' 32-frame cycle.
constexpr std::array<int, 32> kColors = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4,
                                         5, 5, 5, 5, 5, 5, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1};
constexpr int kBlipWidth = 2;

// The blips of one overflow level: the filled one and the other one, each
// a 2-pixel shade column of its sheet ("empty_hp_blip" whole at level 0).
struct Blips {
  Surface filled;
  Surface other;
};

// Shade n is the 2-pixel column starting at x = 2n, so shade 3 starts at x 6. A sheet without an
// image comes back as an empty surface, which build_row skips.
Surface shade_of(SpriteDict& sprites, const std::string& sheet, int shade) {
  const Surface blip = sprites.get(sheet, "");
  if (!blip) return blip;
  return engine::subsurface(blip, {kBlipWidth * shade, 0, kBlipWidth, blip.get_size().h});
}

// The unfilled blips wear the colour of the level below, since that level is still full
// underneath. From level 3 on both colours are the same purple, so the row no longer shows how
// much is filled.
Blips blips_for(SpriteDict& sprites, int level, int shade) {
  switch (level) {
    case 0:
      return {shade_of(sprites, "full_hp_blip", shade), sprites.get("empty_hp_blip", "")};
    case 1:
      return {shade_of(sprites, "overflow_hp_blip", shade), shade_of(sprites, "full_hp_blip", shade)};
    case 2:
      return {shade_of(sprites, "overflowpurple_hp_blip", shade), shade_of(sprites, "overflow_hp_blip", shade)};
    default:
      return {shade_of(sprites, "overflowpurple_hp_blip", shade), shade_of(sprites, "overflowpurple_hp_blip", shade)};
  }
}

// A row of F blips with A filled: 2F + 1 pixels wide, the end cap cut
// from the filled blip when the row is full.
Surface build_row(SpriteDict& sprites, const CombatHealthBar::Row& row, int shade) {
  const Blips blips = blips_for(sprites, row.level, shade);
  const int height = blips.filled ? blips.filled.get_size().h : 1;
  Surface out = engine::create_surface({2 * row.blips + 1, height}, true);
  for (int i = 0; i < row.blips; ++i) {
    const Surface& blip = i < row.filled ? blips.filled : blips.other;
    if (blip) engine::blit(out, blip, {kBlipWidth * i, 0});
  }
  // The blips cover 2F pixels and this one-pixel column closes the row: 40 blips end at x 79 and
  // the cap sits at x 80.
  const Surface& cap = row.filled == row.blips ? blips.filled : blips.other;
  if (cap) engine::blit(out, engine::subsurface(cap, {0, 0, 1, cap.get_size().h}), {2 * row.blips, 0});
  return out;
}

// Where a bar's HP figure is written in `font`, the small face's place
// being `small_top`: the big figure shown while the bar moves stands on the
// small one's line, raised by the difference of the faces' heights, so it
// stays inside its window instead of running under what lies below it.
int figure_top(const char* font, int small_top) {
  return small_top + font_height("number_small2") - font_height(font);
}

}  // namespace

// Both HP values start at the unit's current HP, so a new bar is at rest. The unit and services
// are held by reference and must outlive the bar.
HealthBar::HealthBar(const Services& services, const UnitObject& unit, int time_for_change_min, int speed)
    : displayed_hp(unit.get_hp()),
      old_hp(unit.get_hp()),
      time_for_change_min(time_for_change_min),
      speed(speed),
      services_(services),
      unit_(unit) {}

// With the default 200 ms minimum and speed 16, a change of 10 points takes 200 ms (160 is below
// the minimum) and one of 20 points takes 320 ms.
int HealthBar::pending_time() const {
  const int change = std::abs(displayed_hp - unit_.get_hp());
  return change == 0 ? 0 : std::max(time_for_change_min, change * speed);
}

void HealthBar::update() {
  const int real = unit_.get_hp();
  const std::int64_t now = engine::get_time();
  // Start time and duration are fixed once per transition. If the real HP changes again midway,
  // the target moves but the clock does not restart.
  if (displayed_hp != real && !transition_flag) {
    transition_flag = true;
    time_for_change = pending_time();
    last_update = now;
  }
  if (!transition_flag) return;
  const double t =
      time_for_change > 0 ? std::clamp(static_cast<double>(now - last_update) / time_for_change, 0.0, 1.0) : 1.0;
  // Always interpolates from old_hp, not from the last shown value: from 20 to 10 over 200 ms, 100
  // ms in gives t = 0.5 and 15.
  set_hp(static_cast<int>(old_hp + (real - old_hp) * t));
  if (t >= 1) {
    set_hp(real);
    // The next transition starts from old_hp, so it may only move once this one has ended.
    old_hp = real;
    transition_flag = false;
  }
}

int MapHealthBar::bar_width(int hp, int max_hp) {
  const double share = shown_share(hp, max_hp);
  // The extra pixel keeps any HP above 0 visible: 1 of 60 gives 0 + 1 = 1, half gives 7 and full
  // gives 13.
  return share > 0 ? static_cast<int>(12 * share) + 1 : 0;
}

void MapHealthBar::draw(Surface& surf, int left, int top) {
  SpriteDict& sprites = services_.sprites();
  if (const Surface outline = sprites.get("map_health_outline", "")) engine::blit(surf, outline, {left, top + 13});
  const int width = bar_width(displayed_hp, unit().get_max_hp());
  const Surface bar = sprites.get("map_health_bar", "");

  if (width > 0 && bar) engine::blit(surf, bar, {left + 1, top + 14}, engine::Rect{0, 0, width, 1});
}

Surface& MapCombatHealthBar::draw(Surface& surf) const {
  // No extra pixel is added here, so 1 HP of 60 truncates to 0 and draws no bar; 15 of 20 gives
  // 37.
  const int width = static_cast<int>(50 * shown_share(displayed_hp, unit().get_max_hp()));
  const Surface bar = services_.sprites().get("health_bar", "");
  if (width > 0 && bar) engine::blit(surf, bar, {25, 22}, engine::Rect{0, 0, width, 2});
  if (display_numbers) {
    const char* font = transition_flag ? "number_big2" : "number_small2";
    write(surf, font, std::to_string(displayed_hp), {22, figure_top(font, 15)}, HAlignment::RIGHT);
  }
  return surf;
}

void CombatHealthBar::update(bool) {
  // Must precede the base update, which turns speed into a duration when a transition starts. With
  // a minimum time of 0, healing 5 points takes 330 ms and losing 5 takes 165. The base update is
  // not virtual, so a call through a HealthBar reference would skip this and the shade tick.
  speed = displayed_hp < unit().get_hp() ? 66 : 33;
  HealthBar::update();
  color_tick = static_cast<int>(engine::get_time() / 16.67) % 32;
}

void CombatHealthBar::set_hp(int value) {
  const std::int64_t now = engine::get_time();
  // Compares the HP shown before this call, so it has to run before the base set_hp stores the new
  // value.
  if (displayed_hp < unit().get_hp() && now - heal_sound_update > speed) {
    services_.sound().stop_sfx("HealBoop");
    services_.sound().play_sfx("HealBoop");
    heal_sound_update = now;
  }
  HealthBar::set_hp(value);
}

bool CombatHealthBar::big_number() const { return displayed_hp != unit().get_hp(); }
bool CombatHealthBar::done() const { return displayed_hp == unit().get_hp(); }

std::string CombatHealthBar::figure() const { return displayed_hp > 240 ? "??" : std::to_string(displayed_hp); }

CombatHealthBar::Layout CombatHealthBar::layout() const {
  const int max_hp = unit().get_max_hp();
  // A single row clamps to the maximum and stays at level 0, so HP above the maximum looks merely
  // full.
  if (max_hp <= MAX_HP_PER_BAR) return {{Row{max_hp, std::clamp(displayed_hp, 0, max_hp), 0}}, 1};
  int level = 0;
  int rest = std::max(0, displayed_hp);
  // Strict, so exactly 80 stays a full level 0. With a maximum of 100, 90 HP gives level 1 and a
  // rest of 10: the bottom row has 10 of 40 filled and the top row none.
  while (rest > 80) {
    rest -= 80;
    ++level;
  }
  const int most = std::min(max_hp, 80);
  return {{Row{std::min(most, MAX_HP_PER_BAR), std::min(rest, MAX_HP_PER_BAR), level},
           Row{std::max(most - MAX_HP_PER_BAR, 0), std::max(rest - MAX_HP_PER_BAR, 0), level}},
          2};
}

std::vector<CombatHealthBar::Row> CombatHealthBar::rows() const {
  const Layout shown = layout();
  return {shown.rows.begin(), shown.rows.begin() + static_cast<std::ptrdiff_t>(shown.count)};
}

void CombatHealthBar::draw(Surface& surf, int left, int top) {
  const char* font = big_number() ? "number_big2" : "number_small2";
  write(surf, font, figure(), {left, figure_top(font, top - 4)}, HAlignment::RIGHT);
  const Layout shown = layout();
  const int shade = kColors[static_cast<std::size_t>(color_tick)];
  // A default layout has a count of 0, so the first draw always differs and starts with no
  // pictures.
  if (shown != pictured_) {
    pictured_ = shown;
    shade_pictures_.fill(Surface());
  }
  static_assert(*std::max_element(kColors.begin(), kColors.end()) < static_cast<int>(SHADES));
  // A reference into the cache, so the assignments below store the picture for later frames of the
  // same shade.
  Surface& picture = shade_pictures_[static_cast<std::size_t>(shade)];
  if (shown.count == 1) {
    if (!picture) picture = build_row(services_.sprites(), shown.rows[0], shade);
    engine::blit(surf, picture, {left + 5, top + 1});
    return;
  }
  if (!picture) {
    const Surface bottom = build_row(services_.sprites(), shown.rows[0], shade);
    const Surface top_row = build_row(services_.sprites(), shown.rows[1], shade);
    const int height = bottom.get_size().h;
    // As wide as a full 40-blip row, 81 pixels, even when the top row is shorter. The first layout
    // row goes in the lower half.
    picture = engine::create_surface({2 * MAX_HP_PER_BAR + 1, 2 * height}, true);
    engine::blit(picture, bottom, {0, height});
    engine::blit(picture, top_row, {0, 0});
  }
  engine::blit(surf, picture, {left + 5, top - 4});
}

}  // namespace qv::hud
