/*
 * Tiles the highlight image behind a row and picks a font by the room a text has; the strip is
 * blitted before the row draws itself, so the row's text and icon stay on top.
 */
#include "engine/menus/options/menu_row.h"

#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/text_render.h"
#include "engine/platform/surface_ops.h"

namespace qv::menu_options {

void draw_highlight_strip(Surface& surf, int x, int y, int menu_width) {
  const Surface strip = sprites().get("menu_highlight");
  const int w = strip.get_width();
  if (w <= 0) return;
  // Whole tiles only: a 104 wide menu with an 8 wide image gets 94 / 8 = 11.
  const int slots = (menu_width - 10) / w;
  for (int slot = 0; slot < slots; ++slot) engine::blit(surf, strip, {x + 5 + slot * w, y + 9});
}

void MenuRow::draw_highlight(Surface& surf, int x, int y, int menu_width) {
  draw_highlight_strip(surf, x, y, menu_width);
  draw(surf, x, y);
}

std::string font_for(const std::string& text, int room) { return text_width("text", text) > room ? "narrow" : "text"; }

}  // namespace qv::menu_options
