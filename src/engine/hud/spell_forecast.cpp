// The spell forecast: a small window with the target's name, HP and the
// spell's damage, hit and critical chance against it, beside the target's
// map image and the spell's icon. It does not slide: the first frame shows it.

#include <algorithm>
#include <string>

#include "data/database/database.h"
#include "engine/combat/playback.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/game_state.h"

#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/hud/forecast_figure.h"
#include "engine/hud/hud_text.h"
#include "engine/hud/map_hud.h"
#include "engine/map/map_sprite.h"
#include "engine/map/map_sprite_registry.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/combat_calcs.h"

namespace qv::hud {

namespace {

// Passed straight to make_translucent for the window picture; the text written afterwards is not
// part of that call.
constexpr double WINDOW_TRANSPARENCY = 0.1;
constexpr int SCREEN_W = 240;
constexpr int MARGIN = 4;
constexpr int ROW_HEIGHT = 16;
constexpr int LABEL_X = 9;

// A hit or critical chance: 100 or more is the "blue_100" image.
void write_chance(SpriteDict& sprites, Surface& surf, std::optional<int> chance, int y) {
  // A chance with no value skips this branch and goes to figure_text, as does any chance of 99 or
  // less.
  if (chance && *chance >= 100) {
    if (const Surface hundred = sprites.get("blue_100", ""))
      engine::blit(surf, hundred, {surf.get_width() - 21, y});
    // A chance of 100 or more leaves here whether or not the picture was found, so the figure text
    // is never written for it.
    return;
  }
  write(surf, "text-blue", figure_text(chance), {surf.get_width() - 5, y}, HAlignment::RIGHT);
}

// Gives an empty surface when the unit has no map sprite; draw_spell_info tests for that before
// drawing.
Surface passive_image(UnitObject& unit) {
  MapSprite* sprite = load_map_sprite(unit, unit.team);
  return sprite ? sprite->create_image("passive") : Surface();
}

}  // namespace

// Drops the cached window so that the next draw_spell_info builds a new one. It has to be called
// when the attacker, spell or target changes, because the cache does not notice that by itself.
void MapHud::prepare_spell_info() { spell_info_disp = Surface(); }

// Works out the figures once and writes them on the window picture. draw_spell_info calls this
// between test_on and test_off, so the calculations run while the skills are under test.
Surface MapHud::create_spell_info(UnitObject& attacker, ItemObject& spell, UnitObject& defender) {
  const CombatCalcs& calcs = combat_calcs();
  ItemObject* def_weapon = resolve_weapon(&defender);
  const auto damage = calcs.compute_damage(attacker, defender, &spell, def_weapon, "attack", {0, 0});
  const auto hit = calcs.compute_hit(attacker, defender, &spell, def_weapon, "attack", {0, 0});
  const auto crit = calcs.compute_crit(attacker, defender, &spell, def_weapon, "attack", {0, 0});
  // The hit row depends on the spell's component, not on whether compute_hit gave a value; damage
  // needs only a value, and crit needs both a value and the database constant.
  const bool show_hit = spell.has_component("hit");
  const Services& services = game_.services();
  const bool show_crit = services.database().constants.is_on("crit") && crit.has_value();
  // The count picks the window picture: damage and hit without crit give 2 + 1 + 1 = 4, hence
  // "spell_window4".
  const int rows = 2 + (damage ? 1 : 0) + (show_hit ? 1 : 0) + (show_crit ? 1 : 0);

  Surface surf = image_mods::make_translucent(services.sprites().get("spell_window" + std::to_string(rows)), WINDOW_TRANSPARENCY);
  const int width = surf.get_width();
  write(surf, "text", unit_name(defender), {30, 8});
  // y moves down only for rows that are shown, so a missing row leaves no gap. With damage and hit
  // but no crit, Mt stands at 40, Hit at 56 and the spell's name at 72.
  int y = 24;
  write(surf, "text-yellow", "HP", {LABEL_X, y});
  write(surf, "text", "/", {width - 25, y});
  write(surf, "text-blue", std::to_string(defender.get_max_hp()), {width - 5, y}, HAlignment::RIGHT);
  // Right-aligned to end one pixel left of the slash, so HP of any length grows away from it.
  write(surf, "text-blue", std::to_string(defender.get_hp()), {width - 26, y}, HAlignment::RIGHT);
  if (damage) {
    y += ROW_HEIGHT;
    write(surf, "text-yellow", "Mt", {LABEL_X, y});
    write(surf, "text-blue", std::to_string(*damage), {width - 5, y}, HAlignment::RIGHT);
  }
  if (show_hit) {
    y += ROW_HEIGHT;
    write(surf, "text-yellow", "Hit", {LABEL_X, y});
    write_chance(services.sprites(), surf, hit, y);
  }
  if (show_crit) {
    y += ROW_HEIGHT;
    write(surf, "text-yellow", "Crit", {LABEL_X, y});
    write_chance(services.sprites(), surf, crit, y);

  }
  write_white(surf, spell.name, {52, y + ROW_HEIGHT}, HAlignment::CENTER);
  return surf;
}

Surface& MapHud::draw_spell_info(Surface& surf, UnitObject& attacker, ItemObject& spell, UnitObject& defender) {
  ItemObject* def_weapon = resolve_weapon(&defender);
  PlaybackList playback;
  // Must come before the window is built and the icon is chosen, and be paired with the test_off
  // below on the same arguments.
  skill_system::test_on(playback, attacker, &spell, &defender, def_weapon, "attack");

  // Only the first frame after prepare_spell_info pays for the calculations; later frames reuse
  // the window.
  if (!spell_info_disp) spell_info_disp = create_spell_info(attacker, spell, defender);
  const int width = spell_info_disp.get_width();
  const Surface image = passive_image(defender);
  // Half of what the image has beyond one 16-pixel tile, used to center it: a 64-pixel image gives
  // 24, and a missing one counts as 16 and gives 0.
  const int d = std::max(0, ((image ? image.get_width() : 16) - 16) / 2);
  Point window{MARGIN, MARGIN};
  Point image_at{16 - d, 12 - d};
  // On either side the image's tile starts 12 pixels in from the window's left edge: 16 is 4 + 12,
  // and 240 - width + 8 is the right-hand window's x + 12.
  if (!get_cursor_right()) {
    window = {SCREEN_W - MARGIN - width, MARGIN};
    image_at = {SCREEN_W - width + 8 - d, 12 - d};
  }
  engine::blit(surf, spell_info_disp, window);
  if (image) engine::blit(surf, image, image_at);
  // The icon goes on the frame rather than the cached window, so item_icon_mod is asked again each
  // frame.
  const Surface icon = item_system::item_icon_mod(&attacker, &spell, &defender, def_weapon, get_icon(icon_ref(spell)));
  if (icon) engine::blit(surf, icon, {window.x + 8, window.y + spell_info_disp.get_height() - 20});

  skill_system::test_off(playback, attacker, &spell, &defender, def_weapon, "attack");
  return surf;
}

}  // namespace qv::hud
