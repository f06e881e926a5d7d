/*
 * Resolves the font name in the shared registry on each call and draws in its default colour.
 */
#include "engine/graphics/text/font_overlay.h"

#include "engine/graphics/text/font_registry.h"

namespace qv {

void font_overlay_text(Surface& surface, std::string_view font, std::string_view text, engine::Point pos) {
  if (const BmpFont* bmp = fonts().resolve(font)) bmp->blit(text, surface, pos);
}

}  // namespace qv
