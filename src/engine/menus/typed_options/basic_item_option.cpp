/*
 * Draws an item as a menu row: icon, name and a uses column chosen by mode, with the builders all
 * ending in one constructor. The constructor looks up the item's own uses display and may switch
 * the mode to it; draw then takes the colours from get_color, packs them with position and text
 * into a Cell and hands that to the matching ItemOptionUtils function. A null item is a valid
 * state, shown as plain grey text, and the methods that read the item test for it first.
 */
#include "engine/menus/typed_options/basic_item_option.h"

#include <fmt/format.h>

#include "data/database/database.h"
#include "engine/component_system/item_system.h"
#include "engine/game/game_state.h"
#include "engine/graphics/help/help_dialog.h"
#include "engine/graphics/help/item_help_dialog.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"
#include "engine/menus/option_name_layout.h"
#include "engine/menus/options/help_subjects.h"
#include "engine/menus/options/uses_figures.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"
#include "utilities/errors.h"

namespace qv::menus {

namespace {

// Right margins of the name by what the row shows after it.
constexpr int MARGIN_NO_USES = 5;
constexpr int MARGIN_USES = 16;
constexpr int MARGIN_FULL_USES = 36;

// A given display text wins over the item's name, and either one is translated. With neither text
// nor item the row reads "None".
std::string item_text(const std::shared_ptr<ItemObject>& item, const std::optional<std::string>& display_text) {
  if (display_text) return translate(*display_text);
  return translate(item ? item->name : "None");
}

void draw_figure(Surface& surf, const std::string& font, const std::string& text, const std::string& color, int right,
                 int y) {
  render_text(surf, {font}, {text}, {color}, {right, y}, HAlignment::RIGHT);
}

// The icon and the name laid out with that right margin.
void draw_icon_and_name(Surface& surf, const ItemObject& item, const ItemOptionUtils::Cell& cell, int right_margin) {
  // A row passes its display text here, already translated; the item's raw name is used only for a
  // cell built without one.
  const std::string& name = cell.name ? *cell.name : item.name;
  const NameLayout layout = lay_out_name(name, cell.font, cell.x, cell.width, cell.align, right_margin, true);
  ItemOptionUtils::draw_icon(surf, item, layout.icon_x, cell.y);
  const int room = name_room(cell.width, right_margin);
  // Only a left-aligned name is shortened to the room before the uses column; other alignments
  // draw the whole name. The width is measured in layout.font, the font it is drawn in, so the
  // test matches the result.
  if (cell.align == HAlignment::LEFT && text_ink_width(layout.font, name) > room) {
    render_text(surf, {layout.font}, {fit_name(name, layout.font, room)}, {cell.colors.first}, {layout.anchor, cell.y});
    return;
  }
  render_text(surf, {layout.font}, {name}, {cell.colors.first}, {layout.anchor, cell.y}, cell.align);
}

}  // namespace

void ItemOptionUtils::draw_icon(Surface& surf, const ItemObject& item, int x, int y) {
  draw_item(surf, icon_ref(item), {x, y});
}

void ItemOptionUtils::draw_without_uses(Surface& surf, const ItemObject& item, const Cell& cell) {
  draw_icon_and_name(surf, item, cell, MARGIN_NO_USES);
}

// The figure ends 5 pixels inside the cell: at x 10 and width 104 its right edge is 109. Dashes
// stand in when the item has no uses figure.
void ItemOptionUtils::draw_with_uses(Surface& surf, const ItemObject& item, const Cell& cell) {
  draw_icon_and_name(surf, item, cell, MARGIN_USES);
  draw_figure(surf, cell.font, menu_options::or_dashes(menu_options::component_uses(item)), cell.colors.second,
              cell.x + cell.width - 5, cell.y);
}

void ItemOptionUtils::draw_with_full_uses(Surface& surf, const ItemObject& item, const Cell& cell) {
  draw_icon_and_name(surf, item, cell, MARGIN_FULL_USES);
  // An item without full figures shows dashes on both sides of the slash, so the column keeps its
  // shape.
  const auto [current, maximum] = menu_options::full_uses(item).value_or(std::pair{"--", "--"});
  const int right = cell.x + cell.width;
  // The three parts are right-aligned at fixed places so that figures line up from row to row. For
  // a cell at x 10 of width 104 they end at 90, 98 and 114.
  draw_figure(surf, cell.font, current, cell.colors.second, right - 24, cell.y);
  draw_figure(surf, cell.font, "/", "", right - 16, cell.y);
  draw_figure(surf, cell.font, maximum, cell.colors.second, right, cell.y);
}

// The wide margin is used even when there is no maximum, so the name gets the same room in both
// cases.
void ItemOptionUtils::draw_with_custom_uses(Surface& surf, const ItemObject& item, const Cell& cell,
                                            const UsesDisplayConfig& config) {
  draw_icon_and_name(surf, item, cell, MARGIN_FULL_USES);
  // The figure is asked for again on each draw, while the constructor tested it only once, so a
  // missing one draws as an empty text.
  const std::string current = config.get_uses().value_or("");
  const int right = cell.x + cell.width;
  const std::optional<std::string> maximum = config.get_max();
  // With no maximum the separator is dropped too, and the single figure takes the place it has in
  // draw_with_uses.
  if (!maximum) {
    draw_figure(surf, cell.font, current, cell.colors.second, right - 5, cell.y);
    return;
  }
  draw_figure(surf, cell.font, current, cell.colors.second, right - 25, cell.y);
  draw_figure(surf, cell.font, config.delim.value_or(""), "", right - 16, cell.y);
  draw_figure(surf, cell.font, *maximum, cell.colors.second, right, cell.y);
}

// The item is copied into the base, not moved, because item_text reads the same parameter in that
// call and the order in which arguments are evaluated is not fixed.
BasicItemOption::BasicItemOption(GameState& game, int index, std::shared_ptr<ItemObject> item,
                                 std::optional<std::string> display_text, int width, int height, bool ignore,
                                 std::string font, std::optional<std::string> text_color, HAlignment align,
                                 ItemOptionModes mode)
    : BaseOption(index, item, item_text(item, display_text), width, height, ignore),
      game_(game),
      font_(std::move(font)),
      text_color_(std::move(text_color)),
      align_(align),
      mode_(mode) {
  if (!value_) return;
  uses_config_ = UsesDisplayConfig::from_item(game_, value_.get());
  // A display without a current figure is kept but does not change the mode, so the requested
  // layout is drawn and get_color can still take the display's colour.
  if (uses_config_ && uses_config_->get_uses()) mode_ = ItemOptionModes::CUSTOM;
}

std::unique_ptr<BasicItemOption> BasicItemOption::from_item(GameState& game, int index,
                                                            std::shared_ptr<ItemObject> item, ItemOptionArgs args) {
  return std::make_unique<BasicItemOption>(game, index, std::move(item), std::move(args.display_text), args.width,
                                           args.height, args.ignore, std::move(args.font),
                                           std::move(args.text_color), args.align, args.mode);
}

std::unique_ptr<BasicItemOption> BasicItemOption::from_nid(GameState& game, int index, const std::string& nid,
                                                           ItemOptionArgs args) {
  const ItemPrefab* record = game.services().database().items.get(nid);
  // The record is dereferenced just below, so a missing one has to be refused first.
  if (!record) throw ValueError(fmt::format("{} is not an item", nid));
  return from_item(game, index, ItemObject::from_prefab(*record), std::move(args));
}

std::unique_ptr<BasicItemOption> BasicItemOption::from_uid(GameState& game, int index, UID uid, ItemOptionArgs args) {
  std::shared_ptr<ItemObject> item = game.get_item(uid);
  // Without this test an unknown uid would quietly become an empty row, because from_item accepts
  // null.
  if (!item) throw ValueError(fmt::format("{} is not a valid item uid", uid));
  return from_item(game, index, std::move(item), std::move(args));
}

std::unique_ptr<BasicItemOption> BasicItemOption::empty_option(GameState& game, int index, ItemOptionArgs args) {
  return from_item(game, index, nullptr, std::move(args));
}

void BasicItemOption::set(std::shared_ptr<ItemObject> item, std::optional<std::string> display_text) {
  // The text is worked out before the move; afterwards item would be null and the name would come
  // out as "None".
  display_text_ = item_text(item, display_text);
  value_ = std::move(item);
}

// The first matching rule wins: no item, ignored, caller's colour, droppable, then usable or not.
// A droppable item its owner cannot use is therefore still green. A colour from the item's uses
// display replaces only the uses colour, and not for an empty row.
ItemOptionColors BasicItemOption::get_color() const {
  if (!value_) return {"grey", "grey"};
  const std::optional<std::string> custom = uses_config_ ? uses_config_->get_color() : std::nullopt;
  const std::shared_ptr<UnitObject> owner = value_->owner_nid ? game_.get_unit(*value_->owner_nid) : nullptr;
  const auto uses_or = [&](const char* otherwise) { return custom.value_or(otherwise); };
  if (ignore_) return {"grey", uses_or("grey")};
  // An item with no owner, or whose owner is not found, counts as usable; this also keeps
  // available from being given a null unit.
  const bool usable = !owner || available(*owner, *value_);
  // The caller's colour covers the name alone, so the uses figure still tells usable from
  // unusable: a yellow name on an unusable item goes with grey uses.
  if (text_color_) return {*text_color_, uses_or(usable ? "blue" : "grey")};
  if (value_->droppable) return {"green", uses_or("green")};
  if (usable) return {"white", uses_or("blue")};
  return {"grey", uses_or("grey")};
}

HelpBox* BasicItemOption::get_help_box() {
  // A box already made is returned as it is. With no item and no box the result is null, so
  // callers must be ready for that.
  if (help_box_ || !value_) return help_box_.get();
  // The kind is asked without a unit, even when the item has an owner.
  if (item_system::is_weapon(nullptr, value_.get()) || item_system::is_spell(nullptr, value_.get())) {
    help_box_ = std::make_unique<ItemHelpDialog>(menu_options::help_subject_of(*value_));
  } else {
    // The owner may be null here, and describe is then given a null unit.
    const std::shared_ptr<UnitObject> owner = value_->owner_nid ? game_.get_unit(*value_->owner_nid) : nullptr;
    help_box_ = std::make_unique<HelpDialog>(
        menu_options::describe(value_->desc, owner.get(), menu_options::help_subject_of(*value_).self));
  }
  return help_box_.get();
}

void BasicItemOption::draw(Surface& surf, int x, int y) {
  const ItemOptionColors colors = get_color();
  // An empty row has no icon or uses column whatever its mode. Returning here also protects the
  // later uses of the item pointer.
  if (!value_) {
    const int anchor = anchor_align(x, width(), align_, {5, 5});
    render_text(surf, {font_}, {display_text_}, {colors.first}, {anchor, y}, align_);
    return;
  }
  const ItemOptionUtils::Cell cell{x, y, width(), font_, align_, colors, display_text_};
  switch (mode_) {
    case ItemOptionModes::CUSTOM:
      // A caller can ask for CUSTOM on an item that has no uses display; the row then falls back
      // to icon and name.
      if (uses_config_) ItemOptionUtils::draw_with_custom_uses(surf, *value_, cell, *uses_config_);
      else ItemOptionUtils::draw_without_uses(surf, *value_, cell);
      break;
    case ItemOptionModes::NO_USES:
      ItemOptionUtils::draw_without_uses(surf, *value_, cell);
      break;
    case ItemOptionModes::USES:
      ItemOptionUtils::draw_with_uses(surf, *value_, cell);
      break;
    case ItemOptionModes::FULL_USES:
      ItemOptionUtils::draw_with_full_uses(surf, *value_, cell);
      break;
    // Any other mode leaves the row blank, without even the icon and name.
    default:
      // Repair, value and stock layouts belong to the shop rows; none here.
      break;
  }
}

}  // namespace qv::menus
