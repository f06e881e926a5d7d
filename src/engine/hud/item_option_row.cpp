/*
 * Hands out item rows through a replaceable maker, falling back to a plain row that draws itself
 * while none is installed.
 */
#include "engine/hud/item_option_row.h"

#include <string>
#include <utility>

#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/text/text_render.h"
#include "engine/objects/item_object.h"

namespace qv {

namespace {

constexpr int NAME_WIDTH = 60;

// A static inside the function is constructed on first use, so a maker can be installed even
// during another file's static initialisation.
ItemOptionMaker& installed_maker() {
  static ItemOptionMaker maker;
  return maker;
}

}  // namespace

std::unique_ptr<ItemOptionRow> ItemOption(int index, std::shared_ptr<ItemObject> item) {
  if (const ItemOptionMaker& maker = installed_maker()) return maker(index, std::move(item));
  return std::make_unique<PlainItemOption>(std::move(item));
}

void install_item_option_maker(ItemOptionMaker maker) { installed_maker() = std::move(maker); }

PlainItemOption::PlainItemOption(std::shared_ptr<ItemObject> item) : item_(std::move(item)) {}

void PlainItemOption::draw(Surface& surf, int x, int y) {
  if (!item_) return;
  draw_item(surf, icon_ref(*item_), {x + 2, y});
  // A name exactly 60 pixels wide keeps "text"; at 61 it turns "narrow", and is not shortened
  // however long it is.
  const std::string font = text_width("text", item_->name) > NAME_WIDTH ? "narrow" : "text";
  render_text(surf, {font}, {item_->name}, {ignore ? "grey" : ""}, {x + 20, y});
  // Uses that are missing or not an integer print as "--".
  const Value uses = item_->data.get("uses");
  const std::string uses_text = uses.is_int() ? std::to_string(uses.as_int()) : "--";
  render_text(surf, {"text"}, {uses_text}, {ignore ? "grey" : "blue"}, {x + 99, y}, HAlignment::RIGHT);
}

}  // namespace qv
