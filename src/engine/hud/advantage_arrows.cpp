// The weapon-advantage arrow of one side of a pairing: up for advantage,
// down for disadvantage, animated by the shared arrow counter.

#include "data/database/combat_bonus.h"
#include "engine/component_system/item_system.h"
#include "engine/graphics/sprites/animation_counters.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/hud/map_hud.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/combat_calcs.h"

namespace qv::hud {

namespace {

constexpr int ARROW_W = 7;
constexpr int ARROW_H = 10;

enum class Arrow { None, Up, Down };

// The first rule that holds: the weapon's own advantage or disadvantage
// display, then the sign of the triangle bonus's modification (a
// disadvantage bonus reads the other way round).
Arrow pick_arrow(UnitObject& attacker, UnitObject& defender, ItemObject* weapon, ItemObject* def_weapon) {
  if (truthy(item_system::show_weapon_advantage(&attacker, weapon, &defender, def_weapon))) return Arrow::Up;
  if (truthy(item_system::show_weapon_disadvantage(&attacker, weapon, &defender, def_weapon))) return Arrow::Down;
  const CombatCalcs& calcs = combat_calcs();
  if (const auto bonus = calcs.compute_advantage(attacker, defender, weapon, def_weapon, true)) {
    if (bonus->modification > 0) return Arrow::Up;
    if (bonus->modification < 0) return Arrow::Down;
  }
  if (const auto bonus = calcs.compute_advantage(attacker, defender, weapon, def_weapon, false)) {
    if (bonus->modification > 0) return Arrow::Down;
    if (bonus->modification < 0) return Arrow::Up;
  }
  return Arrow::None;
}

}  // namespace

Surface& MapHud::draw_adv_arrows(SpriteDict& sprites, Surface& surf, UnitObject& attacker, UnitObject& defender,
                                 ItemObject* weapon, ItemObject* def_weapon, Point topleft) {

  const Arrow arrow = pick_arrow(attacker, defender, weapon, def_weapon);
  if (arrow == Arrow::None) return surf;
  const Surface sheet = sprites.get("arrow_advantage", "");

  if (!sheet) return surf;
  const int frame = animation_counters().arrow_counter.count();
  const engine::Rect cut{frame * ARROW_W, arrow == Arrow::Up ? 0 : ARROW_H, ARROW_W, ARROW_H};
  engine::blit(surf, sheet, topleft, cut);
  return surf;
}

}  // namespace qv::hud
