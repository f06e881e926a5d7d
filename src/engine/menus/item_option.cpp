/*
 * Draws one item row at fixed offsets from the caller's corner, picking font and colours from the
 * name's width and the ignore flag.
 */
#include "engine/menus/item_option.h"

#include <string>
#include <utility>

#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/text/text_render.h"
#include "engine/objects/item_object.h"

namespace qv {

namespace {

constexpr int NAME_WIDTH = 60;

}  // namespace

ItemOption::ItemOption(int index, std::shared_ptr<ItemObject> item) : index_(index), item_(std::move(item)) {}

void ItemOption::draw(Surface& surf, int x, int y) const {
  if (!item_) return;
  draw_item(surf, icon_ref(*item_), {x + 2, y});
  // The width is measured in "text" whichever font is then used: 60 still fits, 61 switches to
  // "narrow".
  const std::string font = text_width("text", item_->name) > NAME_WIDTH ? "narrow" : "text";
  render_text(surf, {font}, {item_->name}, {ignore ? "grey" : ""}, {x + 20, y});
  const Value uses = item_->data.get("uses");
  const std::string uses_text = uses.is_int() ? std::to_string(uses.as_int()) : "--";
  render_text(surf, {"text"}, {uses_text}, {ignore ? "grey" : "blue"}, {x + 99, y}, HAlignment::RIGHT);
}

}  // namespace qv
