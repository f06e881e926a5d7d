#pragma once
// One line of text in one font, for the HUD's pictures.

#include <optional>
#include <string>
#include <string_view>

#include "engine/graphics/text/text_render.h"
#include "engine/platform/surface.h"
#include "utilities/enums.h"
#include "utilities/types.h"

namespace qv::hud {

// Draws the text at the point: its left edge there, or its right edge (its
// centre) for RIGHT (CENTER).
inline void write(Surface& surf, std::string_view font, const std::string& text, Point at,
                  HAlignment align = HAlignment::LEFT) {
  render_text(surf, {font}, {text}, {}, at, align);
}

// The box art's frame is BOX_FRAME pixels wide on every side; a figure
// right-aligned BOX_FIGURE_INSET pixels in from the right edge keeps its
// last pixel a pixel or two clear of it in every HUD font.
inline constexpr int BOX_FRAME = 2;
inline constexpr int BOX_FIGURE_INSET = 5;

// A figure the combat rules may leave empty: the number, else "--".
inline std::string figure_text(std::optional<int> figure) { return figure ? std::to_string(*figure) : "--"; }

}  // namespace qv::hud
