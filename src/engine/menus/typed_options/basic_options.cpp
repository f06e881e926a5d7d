/*
 * Builds and draws the menu entries for skills, named icons, units and classes. Each constructor
 * translates the text to show and stores it beside the value, and set() replaces both together.
 * The from_ factories find or create the object, throw when the id leads nowhere, and otherwise
 * end in the constructor with its default size and font. Drawing takes two routes: skill and icon
 * entries go through draw_named_icon, while unit and class entries go through draw_option, which
 * gets its map sprite from the menu seams. Skills, units and classes make a help box from their
 * description when first asked.
 */
#include "engine/menus/typed_options/basic_options.h"

#include <fmt/format.h>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/graphics/help/help_dialog.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"
#include "engine/menus/menu_seams.h"
#include "engine/menus/option_name_layout.h"
#include "engine/menus/options/help_subjects.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "utilities/errors.h"

namespace qv::menus {

namespace {

constexpr int RIGHT_MARGIN = 5;
constexpr engine::Point SPRITE_OFFSET{-20, -25};

// A display text that is present wins even when it is an empty string; only nullopt falls back to
// `otherwise`. Either one goes through translate, so callers pass untranslated text.
std::string shown(const std::optional<std::string>& display_text, const std::string& otherwise) {
  return translate(display_text ? *display_text : otherwise);
}

// A unit without a name goes by its nid, and a null unit gives an empty string, so callers need no
// null check of their own.
std::string unit_name(const std::shared_ptr<UnitObject>& unit) {
  return unit ? unit->name.value_or(unit->nid) : std::string();
}

// The name in the colour, with the icon 18 pixels before it when drawn.
template <typename DrawIcon>
void draw_named_icon(Surface& surf, const std::string& name, const std::string& font, const std::string& color, int x,
                     int y, int width, HAlignment align, DrawIcon draw_icon) {
  // Both the icon's x and the text's anchor come from this one layout, so it has to be worked out
  // first. The text below is rendered in layout.font, not in the font passed in, to stay in step
  // with that anchor.
  const NameLayout layout = lay_out_name(name, font, x, width, align, RIGHT_MARGIN, true);
  draw_icon(engine::Point{layout.icon_x, y});
  render_text(surf, {layout.font}, {name}, {color}, {layout.anchor, y}, align);
}

// The name laid out beside a map sprite, which stays at the cell.
void draw_sprite_name(Surface& surf, const std::string& name, const std::string& font, const std::string& color, int x,
                      int y, int width, HAlignment align) {
  // The same layout without room for an icon. The sprite's place does not depend on it, so a
  // change of alignment moves the name only.
  const NameLayout layout = lay_out_name(name, font, x, width, align, RIGHT_MARGIN, false);
  render_text(surf, {layout.font}, {name}, {color}, {layout.anchor, y}, align);
}

}  // namespace

// Without a sprite provider in the menu seams nothing is drawn, and the caller still draws the
// name. A cell at (40, 60) puts the frame's corner at (20, 35), so the caller's surface needs room
// to the left of and above the cell.
void MapSpriteOptionUtils::draw_map_sprite(Surface& surf, const UnitObject& unit, int x, int y, bool active) {
  if (const UnitRowSprites* sprites = menu_seams().unit_row_sprites.get())
    sprites->draw_unit(surf, unit, active ? "active" : "passive", {x + SPRITE_OFFSET.x, y + SPRITE_OFFSET.y});
}

// Works like draw_map_sprite for a class that has no unit, but hands `active` on as a flag instead
// of an animation name.
void MapSpriteOptionUtils::draw_klass_sprite(Surface& surf, const std::string& klass_nid, int x, int y, bool active) {
  if (const UnitRowSprites* sprites = menu_seams().unit_row_sprites.get())
    sprites->draw_klass(surf, klass_nid, active, {x + SPRITE_OFFSET.x, y + SPRITE_OFFSET.y});
}

// --- skills ---

BasicSkillOption::BasicSkillOption(int index, std::shared_ptr<SkillObject> skill,
                                   std::optional<std::string> display_text, int width, int height, bool ignore,
                                   std::string font, HAlignment align)
    : PictureOption(index, skill, shown(display_text, skill ? skill->name : std::string()), width, height, ignore,
                    std::move(font), align) {}

// Makes a skill object from the database record instead of looking for one in the game; from_uid
// is the way to show a skill the game already holds.
std::unique_ptr<BasicSkillOption> BasicSkillOption::from_nid(const GameState& game, int index, const std::string& nid,
                                                             std::optional<std::string> display_text) {
  const SkillPrefab* record = game.services().database().skills.get(nid);
  if (!record) throw ValueError(fmt::format("{} is not a skill", nid));
  return from_skill(index, SkillObject::from_prefab(*record), std::move(display_text));
}

std::unique_ptr<BasicSkillOption> BasicSkillOption::from_uid(const GameState& game, int index, UID uid,
                                                             std::optional<std::string> display_text) {
  std::shared_ptr<SkillObject> skill = game.get_skill(uid);
  // A failed lookup stops here, because from_skill would accept the null pointer and give an entry
  // with no name.
  if (!skill) throw ValueError(fmt::format("{} is not a valid skill uid", uid));
  return from_skill(index, std::move(skill), std::move(display_text));
}

// The shared last step of the factories. A null skill is accepted: the entry then draws no icon,
// and shows an empty name unless a display text is given.
std::unique_ptr<BasicSkillOption> BasicSkillOption::from_skill(int index, std::shared_ptr<SkillObject> skill,
                                                               std::optional<std::string> display_text) {
  return std::make_unique<BasicSkillOption>(index, std::move(skill), std::move(display_text));
}

// The text must be taken before the move, since the fallback reads the name through `skill`, which
// is null afterwards.
void BasicSkillOption::set(std::shared_ptr<SkillObject> skill, std::optional<std::string> display_text) {
  display_text_ = shown(display_text, skill ? skill->name : std::string());
  value_ = std::move(skill);
}

// A box given earlier through set_help_box is returned as it is. With neither a box nor a skill
// the result is null, so callers must check it. The option owns the box and the pointer is only
// borrowed.
HelpBox* BasicSkillOption::get_help_box() {
  if (!help_box_ && value_)
    help_box_ = std::make_unique<HelpDialog>(menu_options::describe(value_->desc, nullptr, value_->memo_key()),
                                             value_->name);
  return help_box_.get();
}

// A null skill leaves out the picture, but the name is still laid out as if an icon stood before
// it, which keeps it in line with its neighbours.
void BasicSkillOption::draw(Surface& surf, int x, int y) {
  draw_named_icon(surf, display_text_, font_, get_color(), x, y, width(), align_, [&](engine::Point at) {
    if (value_) draw_item(surf, icon_ref(*value_), at);
  });
}

// --- icons ---

BasicIconOption::BasicIconOption(int index, std::string value, std::optional<std::string> icon_name, int width,
                                 int height, bool ignore, std::string font, HAlignment align)
    : PictureOption(index, value, translate(value), width, height, ignore, std::move(font), align),
      icon_name_(std::move(icon_name)) {}

// The value is translated before it is moved from. Leaving out the icon name clears the old one;
// it does not keep it.
void BasicIconOption::set(std::string value, std::optional<std::string> icon_name) {
  display_text_ = translate(value);
  value_ = std::move(value);
  icon_name_ = std::move(icon_name);
}

// Without an icon name the space for the icon stays reserved, so entries with and without one line
// up in the same menu.
void BasicIconOption::draw(Surface& surf, int x, int y) {
  draw_named_icon(surf, display_text_, font_, get_color(), x, y, width(), align_, [&](engine::Point at) {
    if (icon_name_) draw_icon_by_alias(surf, *icon_name_, at);
  });
}

// --- units ---

BasicUnitOption::BasicUnitOption(int index, std::shared_ptr<UnitObject> unit, std::optional<std::string> display_text,
                                 int width, int height, bool ignore, std::string font, std::string text_color,
                                 HAlignment align)
    : PictureOption(index, unit, shown(display_text, unit_name(unit)), width, height, ignore, std::move(font), align),
      text_color_(std::move(text_color)) {}

// The game is asked first, so a unit already in play appears in its present state. Only when it
// has none is a unit made from the database record, and the error is thrown when that is missing
// too.
std::unique_ptr<BasicUnitOption> BasicUnitOption::from_nid(const GameState& game, int index, const std::string& nid,
                                                           std::optional<std::string> display_text) {
  std::shared_ptr<UnitObject> unit = game.get_unit(nid);
  if (!unit) {
    const UnitPrefab* record = game.services().database().units.get(nid);
    if (!record) throw ValueError(fmt::format("{} is not a unit", nid));
    unit = UnitObject::from_prefab(*record);
  }
  return from_unit(index, std::move(unit), std::move(display_text));
}

std::unique_ptr<BasicUnitOption> BasicUnitOption::from_unit(int index, std::shared_ptr<UnitObject> unit,
                                                            std::optional<std::string> display_text) {
  return std::make_unique<BasicUnitOption>(index, std::move(unit), std::move(display_text));
}

// As with skills, the name is read before the pointer is moved away.
void BasicUnitOption::set(std::shared_ptr<UnitObject> unit, std::optional<std::string> display_text) {
  display_text_ = shown(display_text, unit_name(unit));
  value_ = std::move(unit);
}

// A missing description counts as an empty one, so a unit still gets a box. Its title is the
// unit's own name or nid, even when the entry shows another display text.
HelpBox* BasicUnitOption::get_help_box() {
  if (!help_box_ && value_)
    help_box_ = std::make_unique<HelpDialog>(
        menu_options::describe(value_->desc.value_or(""), nullptr, value_->memo_key()), unit_name(value_));
  return help_box_.get();
}

// Replaces the base version because that one calls draw, which would pick the passive animation
// here. The strip goes first so that the sprite and the name lie on top of it.
Surface& BasicUnitOption::draw_highlight(Surface& surf, SpriteDict& sprites, int x, int y, int menu_width) {
  draw_selection_strip(surf, sprites, x, y, menu_width);
  draw_option(surf, x, y, true);
  return surf;
}

// The sprite is drawn before the name, so the text stays on top wherever the frame reaches into
// it. A null unit leaves just the text.
void BasicUnitOption::draw_option(Surface& surf, int x, int y, bool active) {
  if (value_) MapSpriteOptionUtils::draw_map_sprite(surf, *value_, x, y, active);
  draw_sprite_name(surf, display_text_, font_, get_color(), x, y, width(), align_);
}

// --- classes ---

BasicKlassOption::BasicKlassOption(const Database& database, int index, NID klass_nid,
                                   std::optional<std::string> display_text, int width, int height, bool ignore,
                                   std::string font, HAlignment align)
    : PictureOption(index, klass_nid, shown(display_text, klass_nid), width, height, ignore, std::move(font), align),
      database_(database) {}

// The fallback text is the nid, not the class's name from the database; the name appears only as
// the help box's title.
void BasicKlassOption::set(NID klass_nid, std::optional<std::string> display_text) {
  display_text_ = shown(display_text, klass_nid);
  value_ = std::move(klass_nid);
}

// The class is looked up only while there is no box. A failed lookup is not remembered, so the
// next request tries again. The database is held by reference and must outlive the option.
HelpBox* BasicKlassOption::get_help_box() {
  if (help_box_) return help_box_.get();
  if (const Klass* klass = database_.classes.get(value_))
    help_box_ = std::make_unique<HelpDialog>(
        menu_options::describe(klass->desc, nullptr, Value::make_object("Klass", Value(klass->nid))), klass->name);
  return help_box_.get();
}

// Same order and reason as for units: strip first, then the active sprite and the name.
Surface& BasicKlassOption::draw_highlight(Surface& surf, SpriteDict& sprites, int x, int y, int menu_width) {
  draw_selection_strip(surf, sprites, x, y, menu_width);
  draw_option(surf, x, y, true);
  return surf;
}

// The nid goes to the sprite provider unchecked, without a look at the database.
void BasicKlassOption::draw_option(Surface& surf, int x, int y, bool active) {
  MapSpriteOptionUtils::draw_klass_sprite(surf, value_, x, y, active);
  draw_sprite_name(surf, display_text_, font_, get_color(), x, y, width(), align_);
}

}  // namespace qv::menus
