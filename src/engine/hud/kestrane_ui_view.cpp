#include "engine/hud/kestrane_ui_view.h"

#include <optional>
#include <string>

#include "engine/game/game_state.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/hud/hud_text.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/combat_calcs.h"

namespace qv::hud {

namespace {

constexpr Point NAME{39, 9};
constexpr Point WEAPON_ICON{78, 10};
// The lower right corner of the 32 x 32 face drawn at (5, 11).
constexpr Point ICON_ON_FACE{21, 27};
// The art's divider before the right column of figures.
constexpr int NAME_RIGHT = 98;

}  // namespace

Surface KestraneUIView::create_unit_info(const UnitObject& unit) {
  Surface surf = unit_info_background();
  draw_unit_face(surf, unit, {5, 11});
  // The name's room ends at the weapon's icon (at the divider without
  // one). A name too long for it even in the narrow font ("Imperial
  // Soldier") takes the whole row, and the icon moves onto the face's
  // lower right corner.
  const auto& weapon = unit.get_weapon();
  const std::string full_name = unit_name(unit);
  Point icon_at = WEAPON_ICON;
  FittedName name = fitted_name(full_name, (weapon ? WEAPON_ICON.x - 1 : NAME_RIGHT) - NAME.x, {"text-white", "narrow"});
  if (weapon && name.text != full_name) {
    name = fitted_name(full_name, NAME_RIGHT - NAME.x, {"text-white", "narrow", "small"});
    icon_at = ICON_ON_FACE;
  }
  write(surf, name.font, name.text, NAME);
  engine::blit(surf, game_.services().sprites().get("unit_info_hp"), {39, 27});
  engine::blit(surf, game_.services().sprites().get("unit_info_slash"), {72, 28});
  write(surf, "info-grey", std::to_string(unit.get_hp()), {70, 23}, HAlignment::RIGHT);
  write(surf, "info-grey", std::to_string(unit.get_max_hp()), {94, 23}, HAlignment::RIGHT);
  draw_health_bar(surf, unit, {40, 37}, {41, 38});

  // Figures the combat rules leave empty are written "--".
  const std::optional<int> damage = weapon ? combat_calcs().damage(unit, weapon.get()) : std::optional<int>(0);
  const std::optional<int> speed =
      weapon ? combat_calcs().attack_speed(unit, weapon.get()) : std::optional<int>(unit.get_stat("SPD"));
  const std::string numbers[] = {figure_text(damage), figure_text(speed), std::to_string(unit.get_stat("DEF")),
                                 std::to_string(unit.get_stat("MAG"))};
  // The right column, between the art's divider and its frame.
  const int right = surf.get_width() - BOX_FIGURE_INSET;
  for (int row = 0; row < 4; ++row) write(surf, "info-grey", numbers[row], {right, 6 + 8 * row}, HAlignment::RIGHT);
  if (weapon) engine::blit(surf, get_cached_icon(icon_ref(*weapon)), icon_at);
  return surf;
}

}  // namespace qv::hud
