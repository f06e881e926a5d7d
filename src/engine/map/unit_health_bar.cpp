/*
 * Draws the plain HP bar and chooses which kind of bar a unit gets. make_health_bar asks the
 * installed factory at each call, so installing another affects only bars made afterwards. A plain
 * bar keeps a reference to its unit, which must outlive it.
 */
#include "engine/map/unit_health_bar.h"

#include <algorithm>
#include <utility>

#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/map/map_seams.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"

namespace qv {

void PlainHealthBar::draw(Surface& surf, int left, int top) {
  const Surface outline = sprites().get("map_health_outline", "");
  if (!outline.empty()) engine::blit(surf, outline, {left, top + 13});
  const double fraction =
      std::clamp(static_cast<double>(unit_.get_hp()) / std::max(1, unit_.get_max_hp()), 0.0, 1.0);
  // Without this return, the extra pixel added to the width below would still show at 0 HP.
  if (fraction <= 0) return;
  const Surface bar = sprites().get("map_health_bar", "");
  if (bar.empty()) return;
  // 10 of 20 HP gives 6 + 1 = 7 pixels, and full HP gives 13.
  const int width = static_cast<int>(12 * fraction) + 1;
  engine::blit(surf, bar, {left + 1, top + 14}, engine::Rect{0, 0, width, 1});
}

namespace {
HealthBarFactory& installed_factory() { return map_seams().health_bar_factory; }
}  // namespace

void install_health_bar_factory(HealthBarFactory factory) { installed_factory() = std::move(factory); }

std::unique_ptr<UnitHealthBar> make_health_bar(const UnitObject& unit) {
  const HealthBarFactory& factory = installed_factory();
  return factory ? factory(unit) : std::make_unique<PlainHealthBar>(unit);
}

}  // namespace qv
