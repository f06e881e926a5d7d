/*
 * Draws the panel in two layers: a picture made on demand and kept in `surf`, and the arrows laid
 * on a copy of it. draw() is the entry; it calls build(), which uses usable_weapon() to choose
 * between figures and description, and the same test decides whether arrows appear. The kept
 * picture is made again after set_item() empties it, so figures that change while the item stays
 * the same do not reach the printed numbers by themselves. The weapon compared against is taken
 * once, in the constructor.
 */
#include "engine/hud/item_description_panel.h"

#include <algorithm>
#include <utility>

#include "data/database/database.h"
#include "engine/component_system/item_system.h"
#include "engine/core/map_view_interfaces.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/animation_counters.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"
#include "engine/hud/hud_text.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/combat_calcs.h"
#include "engine/rules/item_funcs.h"

namespace qv::hud {

namespace {

constexpr int PANEL_SCREEN_W = 240;
constexpr int SCREEN_H = 160;
constexpr int FRAME_W = 96;
constexpr int FRAME_H = 56;
constexpr int LEFT = 2;
constexpr int TOP = 4;
constexpr double TRANSPARENCY = 0.1;
constexpr int ARROW_W = 7;
constexpr int ARROW_H = 10;
// Measured up from the panel's top: that is 160 - 8 - 60 = 92, so the portrait's top is at 92 - 76
// = 16.
constexpr int PORTRAIT_RISE = 76;

// The right edges of the figure cells and the arrows' places, in figure
// order: attack, hit, critical chance (or attack speed), avoid.
constexpr Point FIGURE_AT[] = {{LEFT + FRAME_W / 2 - 3, 24}, {LEFT + FRAME_W / 2 - 3, 40},
                               {LEFT + FRAME_W - 10, 24}, {LEFT + FRAME_W - 10, 40}};
// Same order as FIGURE_AT, whose right edges work out to 2 + 48 - 3 = 47 and 2 + 96 - 10 = 88: an
// arrow starts where its figure ends, four pixels lower.
constexpr Point ARROW_AT[] = {{47, 28}, {47, 44}, {88, 28}, {88, 44}};

bool crit_on(const Database& database) { return database.constants.is_on("crit"); }

// The search resumes one character on, just past the newline that took the marker's place.
std::string replace_breaks(std::string text) {
  for (auto at = text.find("{br}"); at != std::string::npos; at = text.find("{br}", at + 1))
    text.replace(at, 4, "\n");
  return text;
}

}  // namespace

ItemDescriptionPanel::ItemDescriptionPanel(GameState& game, std::shared_ptr<UnitObject> unit_,
                                           std::shared_ptr<ItemObject> item_)
    : unit(std::move(unit_)), item(std::move(item_)), game_(game) {
  // Without a unit this stays null, and draw_arrows() then returns early.
  if (unit) reference_item = unit->get_weapon();
}

void ItemDescriptionPanel::set_item(std::shared_ptr<ItemObject> item_) {
  item = std::move(item_);
  surf = Surface();
}

// The text is split after translation, so breaks that the translation brings in count too. The
// parts between newlines are wrapped separately, which keeps a forced break where it was put; text
// ending in a newline hands line_wrap an empty last part.
std::vector<std::string> ItemDescriptionPanel::build_lines(const std::string& desc, int width) {
  const std::string text = translate(desc);
  if (text.find('\n') == std::string::npos) return line_wrap("text", text, width);
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (true) {
    const auto end = text.find('\n', start);
    const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    for (std::string& line : line_wrap("text", part, width)) lines.push_back(std::move(line));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// The null tests come first because the later calls dereference both pointers. figures() relies on
// this check having passed.
bool ItemDescriptionPanel::usable_weapon() const {
  return unit && item && item_system::is_weapon(unit.get(), item.get()) && available(*unit, *item);
}

// Needs a unit. The order must match FIGURE_AT and ARROW_AT, which are indexed by the same
// position; an entry may be empty.
std::vector<std::optional<int>> ItemDescriptionPanel::figures(ItemObject& with) const {
  const CombatCalcs& calcs = combat_calcs();
  return {calcs.damage(*unit, &with), calcs.accuracy(*unit, &with),
          crit_on(game_.services().database()) ? calcs.crit_accuracy(*unit, &with) : calcs.attack_speed(*unit, &with),
          calcs.avoid(*unit, &with)};
}

Surface ItemDescriptionPanel::build() const {
  Surface panel = engine::create_surface({WIDTH, HEIGHT}, true);
  engine::blit(panel, create_base_surf(FRAME_W, FRAME_H, "menu_bg_base"), {LEFT, TOP});
  const Value suffix = game_.game_vars.get("_ui_suffix");
  engine::blit(panel, game_.services().sprites().get("menu_gem_small" + (suffix.is_string() ? suffix.as_string() : std::string())),
               {0, 0});
  // Done before any text is drawn, so the window and gem turn translucent while the lettering
  // keeps its full strength.
  panel = image_mods::make_translucent(panel, TRANSPARENCY);
  if (usable_weapon())
    draw_figures(panel);
  else
    draw_description(panel);
  return panel;
}

void ItemDescriptionPanel::draw_figures(Surface& panel) const {
  const int affin_width = text_width("text", "Affin");
  write(panel, "text", "Affin", {42 - affin_width / 2, 8});
  write(panel, "text", "Atk", {7, 24});
  write(panel, "text", "Hit", {7, 40});
  write(panel, "text", crit_on(game_.services().database()) ? "Crit" : "AS", {55, 24});
  write(panel, "text", "Avo", {55, 40});
  const std::vector<std::optional<int>> values = figures(*item);
  for (std::size_t k = 0; k < values.size(); ++k)
    write(panel, "text-blue", figure_text(values[k]), FIGURE_AT[k], HAlignment::RIGHT);
  if (const std::optional<NID> weapon_type = item_system::weapon_type(unit.get(), item.get()))
    draw_weapon(panel, *weapon_type, {50 + affin_width / 2, 8});
  else
    write(panel, "text-blue", "--", {50 + affin_width, 8});
}

// The first non-empty text wins: the hover text, then the item's own description, then "Cannot
// wield.". An unusable item that has a description therefore shows that description. Without a
// unit the text may stay empty.
void ItemDescriptionPanel::draw_description(Surface& panel) const {
  std::string desc;
  if (const std::optional<std::string> hover = item_system::hover_description(unit.get(), item.get());
      hover && !hover->empty())
    desc = *hover;
  else if (!item->desc.empty())
    desc = item->desc;
  else if (unit && !available(*unit, *item))
    desc = "Cannot wield.";
  // Named locals, because their addresses are passed to the evaluation below; a missing unit is
  // passed as a null pointer.
  const Value unit_value = unit ? Value::make_object("UnitObject", Value(unit->nid)) : Value();
  const Value item_value = Value::make_object("ItemObject", Value(item->uid));
  // Breaks are replaced after evaluation, so a marker that evaluation puts into the text is
  // converted as well.
  desc = replace_breaks(translate_and_text_evaluate(desc, unit ? &unit_value : nullptr, &item_value));
  // 96 - 8 = 88 pixels of room: from x = 6 the text may reach 94, inside the window's right edge
  // at 98.
  const std::vector<std::string> lines = fix_tags(build_lines(desc, FRAME_W - 8));
  for (std::size_t index = 0; index < lines.size(); ++index)
    write(panel, "text", lines[index], {6, 8 + 16 * static_cast<int>(index)});
}

// Works the figures out again on each call. With attack 12 against 9 the arrow comes from the
// sheet's upper row, with hit 70 against 80 from the lower one; equal or empty figures get none,
// so the reference weapon compared with itself shows no arrows.
void ItemDescriptionPanel::draw_arrows(Surface& panel) const {
  if (!reference_item || !usable_weapon()) return;
  const Surface arrows = game_.services().sprites().get("arrow_advantage");
  const int column = animation_counters().arrow_counter.count() * ARROW_W;
  const std::vector<std::optional<int>> mine = figures(*item);
  const std::vector<std::optional<int>> theirs = figures(*reference_item);
  for (std::size_t k = 0; k < mine.size(); ++k) {
    if (!mine[k] || !theirs[k] || *mine[k] == *theirs[k]) continue;
    const int row = *mine[k] > *theirs[k] ? 0 : ARROW_H;
    engine::blit(panel, arrows, ARROW_AT[k], engine::Rect{column, row, ARROW_W, ARROW_H});
  }
}

Surface& ItemDescriptionPanel::draw(Surface& target) {
  if (!item) return target;
  if (!surf) surf = build();
  const GameState& g = game_;
  const int cursor_x = g.cursor && g.cursor->get_position() ? g.cursor->get_position()->x : 0;
  const double camera_x = g.camera ? g.camera->get_x() : 0.0;
  // With the camera at 5, column 13 puts the panel on the right, at x = 240 - 8 - 98 = 134, and
  // column 12 on the left, at x = 8. A missing cursor or position counts as column 0.
  const bool right = cursor_x > camera_x + 7;
  const Point at{right ? PANEL_SCREEN_W - 8 - WIDTH : 8, SCREEN_H - 8 - HEIGHT};
  if (unit) {
    const PortraitPicture portrait =
        get_portrait({unit->portrait_nid ? std::string_view(*unit->portrait_nid) : std::string_view(),
                      unit->klass ? std::string_view(*unit->klass) : std::string_view()});
    if (portrait.image)
      engine::blit(target, right ? portrait.image : engine::flip_horiz(portrait.image), {at.x + 2, at.y - PORTRAIT_RISE});
  }
  // The arrows go on a copy; drawn on `surf` itself, old animation frames would pile up in the
  // kept picture.
  Surface shown = engine::copy_surface(surf);
  draw_arrows(shown);
  engine::blit(target, shown, at);
  return target;
}

}  // namespace qv::hud
