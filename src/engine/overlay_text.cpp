#include "engine/overlay_text.h"

#include <utility>

#include "engine/platform/surface_ops.h"
#include "engine/platform/system_font.h"

namespace qv {

namespace {

// The system font's glyphs are about this wide at its fixed size.
constexpr int kStandInGlyphWidth = 9;

// Writes the text on a small black card with the system message writer and
// lays the card over the picture with black as its colour key.
void stand_in_drawer(Surface& surface, std::string_view, std::string_view text, engine::Point pos) {
  if (text.empty()) return;
  Surface card = engine::create_surface(
      {static_cast<int>(text.size()) * kStandInGlyphWidth + 4, engine::SYSTEM_FONT_SIZE + 4});
  engine::write_system_msg(card, text);
  engine::set_colorkey(card, engine::Color{0, 0, 0, 255});
  engine::blit(surface, card, pos);
}

OverlayTextDrawer& drawer() {
  static OverlayTextDrawer instance = stand_in_drawer;
  return instance;
}

}  // namespace

void set_overlay_text_drawer(OverlayTextDrawer new_drawer) {
  drawer() = new_drawer ? std::move(new_drawer) : OverlayTextDrawer(stand_in_drawer);
}

void draw_overlay_text(Surface& surface, std::string_view font, std::string_view text, engine::Point pos) {
  drawer()(surface, font, text, pos);
}

}  // namespace qv
