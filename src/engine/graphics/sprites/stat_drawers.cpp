/*
 * Writes the stat and growth numbers of the unit screens, and text whose colours pulse with the
 * engine time. Each drawer checks the stat catalog first, reads its numbers from the StatView, and
 * picks font and alignment by cap and sign. The pulse is made by recolouring text on a layer of
 * its own before it is laid over the target.
 */
#include "engine/graphics/sprites/stat_drawers.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "data/database/database.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"

namespace qv {

namespace {

constexpr std::int64_t kGlowPeriod = 1600;

bool known_stat(std::string_view nid) { return db().stats.contains(nid); }

void write(Surface& surf, std::string_view font, std::string_view text, engine::Point point, HAlignment align) {
  const BmpFont* bmp = fonts().resolve(font);
  if (!bmp) return;
  if (align == HAlignment::RIGHT) {
    bmp->blit_right(text, surf, point);
  } else if (align == HAlignment::CENTER) {
    bmp->blit_center(text, surf, point);
  } else {
    bmp->blit(text, surf, point);
  }
}

void write_unknown(Surface& surf, engine::Point topright) {
  write(surf, "text-yellow", "--", topright, HAlignment::RIGHT);
}

// Moves a band toward 255 by the share `white`: band 100 at 0.5 gives 177.5, cut to 177; 0 leaves
// it alone and 1 gives 255.
std::uint8_t whiten(std::uint8_t band, double white) {
  return static_cast<std::uint8_t>(std::clamp(static_cast<int>(band + (255 - band) * white), 0, 255));
}

// A bonus as the unit screens write it: "+2" or "-1".
std::string bonus_text(int bonus) { return bonus > 0 ? "+" + std::to_string(bonus) : std::to_string(bonus); }

}  // namespace

double glow_factor(std::int64_t time_ms) {
  // 800 ms is half a turn of the sine, so the wrap at 1600 shows no jump: 0.5 at 0, 1 at 400, 0.5
  // at 800, 0 at 1200.
  const double progress = static_cast<double>(time_ms % kGlowPeriod);
  return (std::sin(progress / 800.0 * std::numbers::pi) + 1.0) / 2.0;
}

Surface& draw_glow(Surface& surf, std::string_view font, std::string_view text, engine::Point point,
                   HAlignment align, std::string_view color) {
  const BmpFont* bmp = fonts().resolve(font);
  if (!bmp) return surf;
  // The recolouring must touch the text alone, not like-coloured pixels already on surf. At the
  // same size as surf, the layer takes `point` unchanged.
  Surface layer = engine::create_surface(surf.get_size(), true);
  write(layer, font, text, point, align);
  const Font& record = bmp->font_info();
  const Font::ColorList* from = record.palette(bmp->default_color());
  const Font::ColorList* to = record.palette(color.empty() ? std::string_view(bmp->default_color()) : color);
  // Without both palettes the text is still laid down, in its default colours and without a pulse.
  if (from && to) {
    const double white = glow_factor(engine::get_time());
    ColorMapping mapping;
    // Colours are paired by their place in the two palettes; entries beyond the shorter one stay
    // as drawn.
    for (std::size_t i = 0; i < from->size() && i < to->size(); ++i) {
      if (i == 1) continue;  // the shadow keeps its colour
      const engine::Color target = (*to)[i];
      mapping.emplace_back((*from)[i],
                           engine::Color{whiten(target.r, white), whiten(target.g, white), whiten(target.b, white), 255});
    }
    image_mods::color_convert_alpha(layer, mapping);
  }
  engine::blit(surf, layer, {0, 0});
  return surf;
}

Surface& draw_stat(Surface& surf, std::string_view stat_nid, const StatView& unit, engine::Point topright,
                   bool compact) {
  if (!known_stat(stat_nid)) {
    write_unknown(surf, topright);
    return surf;
  }
  int value = unit.get_stat(stat_nid);
  int bonus = unit.stat_bonus(stat_nid);
  const int subtle = unit.subtle_stat_bonus(stat_nid);
  const int cap = unit.get_stat_cap(stat_nid);
  if (compact) {
    const std::string total = std::to_string(value + bonus);
    // The cap is compared with the value alone: value 18, bonus 2 and cap 20 write "20" in plain
    // green, without the glow.
    if (value >= cap) {
      draw_glow(surf, "text-green", total, topright, HAlignment::RIGHT);
    } else {
      const std::string_view font = bonus > 0 ? "text-green" : bonus < 0 ? "text-red" : "text-blue";
      write(surf, font, total, topright, HAlignment::RIGHT);
    }
    return surf;
  }
  // Moves the subtle part from the bonus into the value, leaving their sum unchanged: value 10,
  // bonus 3, subtle 1 write "11" and "+2". The cap test below sees the raised value.
  value += subtle;
  bonus -= subtle;
  if (value >= cap) {
    draw_glow(surf, "text-green", std::to_string(value), topright, HAlignment::RIGHT);
  } else {
    write(surf, "text-blue", std::to_string(value), topright, HAlignment::RIGHT);
  }
  // Left-aligned at the point where the value ends, so the bonus follows it directly; a rest of 0
  // writes nothing.
  if (bonus > 0) draw_glow(surf, "small-green", bonus_text(bonus), topright);
  if (bonus < 0) draw_glow(surf, "small-red", bonus_text(bonus), topright);
  return surf;
}

Surface& draw_growth(Surface& surf, std::string_view stat_nid, const StatView& unit, engine::Point topright) {
  if (!known_stat(stat_nid)) {
    write_unknown(surf, topright);
    return surf;
  }
  const int base = unit.base_growth_rate(stat_nid);
  // growth_rate includes the base, so the difference is what the bonuses add: 60 against a base of
  // 50 writes "50" and "+10".
  const int bonus = unit.growth_rate(stat_nid) - base;
  write(surf, "text-blue", std::to_string(base), topright, HAlignment::RIGHT);
  if (bonus > 0) write(surf, "small-green", bonus_text(bonus), topright, HAlignment::LEFT);
  if (bonus < 0) write(surf, "small-red", bonus_text(bonus), topright, HAlignment::LEFT);
  return surf;
}

}  // namespace qv
