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

Surface KestraneUIView::create_unit_info(const UnitObject& unit) {
  Surface surf = unit_info_background();
  draw_unit_face(surf, unit, {5, 11});
  write(surf, "text-white", unit_name(unit), {39, 9});
  engine::blit(surf, game_.services().sprites().get("unit_info_hp"), {39, 27});
  engine::blit(surf, game_.services().sprites().get("unit_info_slash"), {72, 28});
  write(surf, "info-grey", std::to_string(unit.get_hp()), {70, 23}, HAlignment::RIGHT);
  write(surf, "info-grey", std::to_string(unit.get_max_hp()), {94, 23}, HAlignment::RIGHT);
  draw_health_bar(surf, unit, {40, 37}, {41, 38});

  const auto& weapon = unit.get_weapon();
  // Figures the combat rules leave empty are written "--".
  const std::optional<int> damage = weapon ? combat_calcs().damage(unit, weapon.get()) : std::optional<int>(0);
  const std::optional<int> speed =
      weapon ? combat_calcs().attack_speed(unit, weapon.get()) : std::optional<int>(unit.get_stat("SPD"));
  const std::string numbers[] = {figure_text(damage), figure_text(speed), std::to_string(unit.get_stat("DEF")),
                                 std::to_string(unit.get_stat("MAG"))};
  // The right column, between the art's divider and its frame.
  const int right = surf.get_width() - BOX_FIGURE_INSET;
  for (int row = 0; row < 4; ++row) write(surf, "info-grey", numbers[row], {right, 6 + 8 * row}, HAlignment::RIGHT);
  if (weapon) engine::blit(surf, get_icon(icon_ref(*weapon)), {78, 10});
  return surf;
}

}  // namespace qv::hud
