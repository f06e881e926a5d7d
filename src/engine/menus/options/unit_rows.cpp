/*
 * Draws a unit as a small map sprite with its name beside it. Both draw methods go through the
 * virtual draw_map_sprite, which lets UnitPrefabOption put a database unit in the place of a live
 * one while sharing the name drawing. The mode set on the row decides whether deployment state
 * affects the name's colour and the sprite.
 */
#include "engine/menus/options/unit_rows.h"

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/graphics/text/text_render.h"
#include "engine/menus/menu_seams.h"
#include "engine/objects/unit_object.h"

namespace qv::menu_options {

namespace {

// The row is 64 wide and its name starts 20 in, which leaves 44.
constexpr int NAME_ROOM = 44;
constexpr engine::Point SPRITE_OFFSET{-20, -25};

std::string unit_label(const UnitObject& unit) { return unit.name.value_or(unit.nid); }

}  // namespace

UnitOption::UnitOption(GameState& game, int index, std::shared_ptr<UnitObject> unit)
    : BasicOption(index, unit ? unit_label(*unit) : std::string()), game_(game), unit_(std::move(unit)) {}

void UnitOption::set_unit(std::shared_ptr<UnitObject> unit) {
  unit_ = std::move(unit);
  // Names the base method because this class's own set_text does nothing.
  BasicOption::set_text(unit_ ? unit_label(*unit_) : std::string());
}

// Reads `unit_` unchecked, so callers must rule out null first.
bool UnitOption::off_map() const {
  if (unit_->position) return false;
  const std::shared_ptr<UnitObject> rescuer = game_.get_rescuer(*unit_);
  return !rescuer || !rescuer->position;
}

ColorName UnitOption::get_color() const {
  // The first match wins: a blacklisted unit off the map is red, not grey. With no mode set, the
  // deployment tests are skipped.
  if (ignore) return ColorName("grey");
  if (color) return color;
  if (!unit_ || (mode != "position" && mode != "prep_manage")) return std::nullopt;
  if (unit_->has_tag("Blacklist")) return ColorName("red");
  if (game_.services().database().constants.value("fatigue").truthy() && game_.game_vars.get("_fatigue").truthy() &&
      unit_->get_fatigue() >= unit_->get_max_fatigue())
    return ColorName("red");
  if (off_map()) return ColorName("grey");
  if (unit_->position && (!game_.check_for_region(unit_->position, RegionType::FORMATION) ||
                          unit_->has_tag("Required")))
    return ColorName("green");
  return std::nullopt;
}

void UnitOption::draw_map_sprite(Surface& surf, int x, int y, bool highlight) {
  const UnitRowSprites* sprites = menu_seams().unit_row_sprites.get();
  if (!sprites || !unit_) return;
  std::string_view state = "passive";
  // Being off the map beats the highlight, but only in "position"; the name also goes grey in
  // "prep_manage".
  if (mode == "position" && off_map()) state = "gray";
  else if (highlight) state = "active";
  sprites->draw_unit(surf, *unit_, state, {x + SPRITE_OFFSET.x, y + SPRITE_OFFSET.y});
}

void UnitOption::draw_text(Surface& surf, int x, int y) {
  render_text(surf, {font_for(display_text, NAME_ROOM)}, {display_text}, {get_color().value_or("")}, {x + 20, y});
}

void UnitOption::draw(Surface& surf, int x, int y) {
  draw_map_sprite(surf, x, y);
  draw_text(surf, x, y);
}

void UnitOption::draw_highlight(Surface& surf, SpriteDict& sprites, int x, int y, int) {
  draw_highlight_strip(surf, sprites, x, y, width());
  draw_map_sprite(surf, x, y, true);
  draw_text(surf, x, y);
}

// The base gets no unit, so the name is set afterwards. The row keeps only a pointer: `prefab`
// must outlive it.
UnitPrefabOption::UnitPrefabOption(GameState& game, int index, const UnitPrefab& prefab)
    : UnitOption(game, index, nullptr), prefab_(&prefab) {
  BasicOption::set_text(prefab.name.value_or(prefab.nid));
}

void UnitPrefabOption::draw_map_sprite(Surface& surf, int x, int y, bool highlight) {
  if (const UnitRowSprites* sprites = menu_seams().unit_row_sprites.get())
    sprites->draw_prefab(surf, *prefab_, highlight, {x + SPRITE_OFFSET.x, y + SPRITE_OFFSET.y});
}

}  // namespace qv::menu_options
