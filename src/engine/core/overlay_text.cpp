#include "engine/core/overlay_text.h"

#include <utility>

#include "engine/platform/surface_ops.h"
#include "engine/platform/system_font.h"

namespace qv {

namespace {

// The system font's glyphs are about this wide at its fixed size.
constexpr int kStandInGlyphWidth = 9;

}  // namespace

void stand_in_overlay_text(Surface& surface, std::string_view, std::string_view text, engine::Point pos) {
  if (text.empty()) return;
  // The card is the system font's kept picture of the text (a handle to it,
  // not a copy), so a text shown every frame is rendered once.
  Surface card = engine::rendered_system_msg(
      text, {static_cast<int>(text.size()) * kStandInGlyphWidth + 4, engine::SYSTEM_FONT_SIZE + 4});
  engine::set_colorkey(card, engine::Color{0, 0, 0, 255});
  engine::blit(surface, card, pos);
}

}  // namespace qv
