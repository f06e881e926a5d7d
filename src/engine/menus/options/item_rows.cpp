/*
 * Draws item and skill rows, with prices and stock for shops, and builds their help boxes. An item
 * row caches its text colour and uses configuration when the item is set. Each item draw then asks
 * get_color for a pair, name colour and uses colour, and leaves the left part of the row to
 * draw_icon_and_name. The colour methods and drawing helpers dereference the item, so the draw
 * methods return early on a missing one.
 */
#include "engine/menus/options/item_rows.h"

#include <tuple>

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
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"

namespace qv::menu_options {

namespace {

constexpr int NAME_ROOM = 60;

std::string text_of(const ColorName& color) { return color.value_or(""); }

}  // namespace

// The name is read while the base is initialised, before the body moves the item away.
ItemOption::ItemOption(GameState& game, int index, std::shared_ptr<ItemObject> item)
    : BasicOption(index, item ? item->name : std::string()), game_(game) {
  set_item(std::move(item));
}

// Clears both cached values first, so a null item leaves nothing behind from the item before it.
// The text colour is asked for without a unit, whoever owns the item.
void ItemOption::set_item(std::shared_ptr<ItemObject> item) {
  item_ = std::move(item);
  color.reset();
  uses_config.reset();
  if (!item_) return;
  color = item_system::text_color(nullptr, item_.get());
  uses_config = UsesDisplayConfig::from_item(game_, item_.get());
}

// Looks the owner up by nid at each call. The result is null without an item or an owner nid.
std::shared_ptr<UnitObject> ItemOption::item_owner() const {
  return item_ && item_->owner_nid ? game_.get_unit(*item_->owner_nid) : nullptr;
}

// The first matching case wins: an ignored row is grey, then comes the item's own text colour,
// then green for a droppable item if that step is asked for, then usable, then grey. A colour from
// the uses configuration takes the second slot in every case. An item without an owner counts as
// usable.
ItemColors ItemOption::colors_for(UnitObject* owner, bool droppable_step) const {
  const ColorName custom = uses_config ? uses_config->get_color() : std::nullopt;
  ColorName main = "grey";
  ColorName uses = custom ? custom : ColorName("grey");
  if (ignore) return {main, uses};
  const bool usable = !owner || available(*owner, *item_);
  if (color) return {color, custom ? custom : (usable ? ColorName("blue") : ColorName("grey"))};
  if (droppable_step && item_->droppable) return {ColorName("green"), custom ? custom : ColorName("green")};
  if (usable) return {std::nullopt, custom ? custom : ColorName("blue")};
  return {main, uses};
}

ItemColors ItemOption::get_color() const { return colors_for(item_owner().get(), true); }

void ItemOption::draw_icon_and_name(Surface& surf, int x, int y, const ColorName& main) const {
  draw_item(surf, icon_ref(*item_), {x + 2, y});
  // The name's room runs from x + 20 to x + 80, which keeps it clear of the uses figure that ends
  // at x + 99.
  const std::string font = font_for(item_->name, NAME_ROOM);
  // A name too long even for the narrow face is cut short before the uses.
  if (text_ink_width(font, item_->name) > NAME_ROOM) {
    render_text(surf, {font}, {menus::fit_name(item_->name, font, NAME_ROOM)}, {text_of(main)}, {x + 20, y});
    return;
  }
  render_text(surf, {font}, {item_->name}, {text_of(main)}, {x + 20, y});
}

void ItemOption::draw(Surface& surf, int x, int y) {
  if (!item_) return;
  const auto [main, uses_color] = get_color();
  draw_icon_and_name(surf, x, y, main);
  // The configuration's figure comes first. The component's figure steps in when there is no
  // configuration or it gives none.
  std::optional<std::string> uses = uses_config ? uses_config->get_uses() : std::nullopt;
  if (!uses) uses = component_uses(*item_);
  render_text(surf, {"text"}, {or_dashes(uses)}, {text_of(uses_color)}, {x + 99, y}, HAlignment::RIGHT);
}

std::unique_ptr<HelpBox> ItemOption::get_help_box() const {
  if (!item_) return nullptr;
  const std::shared_ptr<UnitObject> owner = item_owner();
  // Weapons and spells get the detailed item box. Other items get a plain box with their
  // description evaluated for the owner.
  if (item_system::is_weapon(owner.get(), item_.get()) || item_system::is_spell(owner.get(), item_.get()))
    return std::make_unique<ItemHelpDialog>(help_subject_of(*item_));
  return std::make_unique<HelpDialog>(describe(item_->desc, owner.get(), help_subject_of(*item_).self));
}

ConvoyItemOption::ConvoyItemOption(GameState& game, int index, std::shared_ptr<ItemObject> item,
                                   std::shared_ptr<UnitObject> convoy_owner)
    : ItemOption(game, index, std::move(item)), owner(std::move(convoy_owner)) {
  // The base constructor has already made a configuration without the convoy owner, so it is made
  // again here with that owner. The parameter has been moved from by now, hence the test on item_.
  uses_config = item_ ? UsesDisplayConfig::from_item(game_, item_.get(), owner.get()) : std::nullopt;
}

// Differs from ItemOption in that a missing owner means the item cannot be used, so a plain item
// turns grey. An item with its own text colour still shows blue uses without an owner, and grey
// ones only when an owner is present but cannot use it. There is no droppable step.
ItemColors ConvoyItemOption::get_color() const {
  const ColorName custom = uses_config ? uses_config->get_color() : std::nullopt;
  const ColorName grey_uses = custom ? custom : ColorName("grey");
  if (ignore) return {ColorName("grey"), grey_uses};
  const bool can_use = owner && available(*owner, *item_);
  if (color) return {color, custom ? custom : (owner && !can_use ? ColorName("grey") : ColorName("blue"))};
  if (can_use) return {std::nullopt, custom ? custom : ColorName("blue")};
  return {ColorName("grey"), grey_uses};
}

void FullItemOption::draw(Surface& surf, int x, int y) {
  if (!item_) return;
  const auto [main, uses_color] = get_color();
  draw_icon_and_name(surf, x, y, main);
  std::string a = "--";
  std::string b = "--";
  std::string delim = "/";
  // A configured figure brings its own delimiter, or none, and a missing maximum stays "--".
  // Otherwise full_uses supplies both figures, parted by "/".
  if (const std::optional<std::string> current = uses_config ? uses_config->get_uses() : std::nullopt) {
    a = *current;
    if (const std::optional<std::string> maximum = uses_config->get_max()) b = *maximum;
    delim = uses_config->delim.value_or("");
  } else if (const auto figures = full_uses(*item_)) {
    std::tie(a, b) = *figures;
  }
  // With neither figure known, even the delimiter is left out.
  if (a == "--" && b == "--") return;
  render_text(surf, {"text"}, {a}, {text_of(uses_color)}, {x + 96, y}, HAlignment::RIGHT);
  render_text(surf, {"text"}, {delim}, {""}, {x + 98, y});
  render_text(surf, {"text"}, {b}, {text_of(uses_color)}, {x + 120, y}, HAlignment::RIGHT);
}

ValueItemOption::ValueItemOption(GameState& game, int index, std::shared_ptr<ItemObject> item, std::string kind)
    : ItemOption(game, index, std::move(item)), disp_value(std::move(kind)) {}

// Takes the first figure found: the configuration, the item's "uses", the parent's "uses", the
// item's "c_uses", the parent's "c_uses", then the item's "cooldown". An item's own figure thus
// beats its parent's of the same kind, but a parent's "uses" beats the item's "c_uses".
void ValueItemOption::draw_uses(Surface& surf, int x, int y, ColorName uses_color) const {
  const std::shared_ptr<ItemObject> parent = item_->parent_item.lock();
  std::optional<std::string> uses;
  if (uses_config && (uses = uses_config->get_uses())) {
    if (const std::optional<std::string> custom = uses_config->get_color()) uses_color = custom;
  } else if (!item_->data.get("uses").is_none()) {
    uses = data_figure(*item_, "uses");
  } else if (parent && !parent->data.get("uses").is_none()) {
    uses = data_figure(*parent, "uses");
  } else if (item_->has_component("c_uses")) {
    uses = data_figure(*item_, "c_uses");
  } else if (parent && !parent->data.get("c_uses").is_none()) {
    uses = data_figure(*parent, "c_uses");
  } else if (item_->has_component("cooldown")) {
    uses = data_figure(*item_, "cooldown");
  }
  render_text(surf, {"text"}, {or_dashes(uses)}, {text_of(uses_color)}, {x + 100, y}, HAlignment::RIGHT);
}

void ValueItemOption::draw(Surface& surf, int x, int y) {
  if (!item_) return;
  const auto [main, uses_color] = get_color();
  draw_icon_and_name(surf, x, y, main);
  draw_uses(surf, x, y, uses_color);
  const std::shared_ptr<UnitObject> owner = item_owner();
  std::string value = "--";
  std::string value_color = "grey";
  if (disp_value == "buy") {
    // A price of 0 shows as grey dashes. With 300 money, a price of 300 is still blue and 301 is
    // grey.
    const int price = buy_price(owner.get(), *item_);
    if (price != 0) {
      value = std::to_string(price);
      value_color = price <= game_.get_money() ? "blue" : "grey";
    }
  } else if (disp_value == "sell") {
    const int price = sell_price(owner.get(), *item_);
    // Selling depends on the "value" component and not on the price, so an item that has it shows
    // even a price of 0. The money held plays no part in the colour.
    if (item_->has_component("value")) {
      value = std::to_string(price);
      value_color = "blue";
    }
  }
  render_text(surf, {"text"}, {value}, {value_color}, {x + width() - 6, y}, HAlignment::RIGHT);
}

void RepairValueItemOption::draw(Surface& surf, int x, int y) {
  if (!item_) return;
  const auto [main, uses_color] = get_color();
  draw_icon_and_name(surf, x, y, main);
  // Reads the item's "uses" data directly, without asking the uses configuration for a figure.
  render_text(surf, {"text"}, {or_dashes(data_figure(*item_, "uses"))}, {text_of(uses_color)}, {x + 100, y},
              HAlignment::RIGHT);
  const int price = repair_price(item_owner().get(), *item_);
  std::string value = "--";
  std::string value_color = "grey";
  if (price != 0) {
    value = std::to_string(price);
    // Strictly below the money: a price equal to the money shows grey,
    // unlike a purchase at exactly the money. Kept as the shop screens
    // expect it.
    value_color = price < game_.get_money() ? "blue" : "grey";
  }
  render_text(surf, {"text"}, {value}, {value_color}, {x + width() - 10, y}, HAlignment::RIGHT);
}

StockValueItemOption::StockValueItemOption(GameState& game, int index, std::shared_ptr<ItemObject> item,
                                           std::string kind, int items_left)
    : ValueItemOption(game, index, std::move(item), std::move(kind)), stock(items_left) {}

void StockValueItemOption::draw(Surface& surf, int x, int y) {
  if (!item_) return;
  ValueItemOption::draw(surf, x, y);
  // A negative stock shows as dashes, while 0 is a real count and is printed. The figure shares
  // the name's colour.
  const std::string left = stock >= 0 ? std::to_string(stock) : "--";
  render_text(surf, {"text"}, {left}, {text_of(get_color().first)}, {x + 128, y}, HAlignment::RIGHT);
}

// The base reads the skill's name before the pointer is moved into skill_, as bases are
// initialised before members.
SkillOption::SkillOption(GameState& game, int index, std::shared_ptr<SkillObject> skill)
    : BasicOption(index, skill ? skill->name : std::string()), game_(game), skill_(std::move(skill)) {
  color = "blue";
}

void SkillOption::draw(Surface& surf, int x, int y) {
  if (!skill_) return;
  draw_item(surf, icon_ref(*skill_), {x + 2, y});
  render_text(surf, {font_for(skill_->name, NAME_ROOM)}, {skill_->name}, {text_of(color)}, {x + 20, y});
}

std::unique_ptr<HelpBox> SkillOption::get_help_box() const {
  if (!skill_) return nullptr;
  const std::shared_ptr<UnitObject> owner = skill_->owner_nid ? game_.get_unit(*skill_->owner_nid) : nullptr;
  // Without an owner the description is evaluated with no unit. The skill's name is handed to the
  // box as well, unlike for a plain item.
  return std::make_unique<HelpDialog>(describe(skill_->desc, owner.get(), skill_->memo_key()), skill_->name);
}

}  // namespace qv::menu_options
