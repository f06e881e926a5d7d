#pragma once
// One line of text in one font, for the HUD's pictures.

#include <initializer_list>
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

// A name inside its room: in the first of the fonts (widest first) it fits
// in, else in the last, shortened with a full stop.
struct FittedName {
  std::string font;
  std::string text;
};
inline FittedName fitted_name(const std::string& name, int room, std::initializer_list<const char*> fonts) {
  for (const char* font : fonts)
    if (text_width(font, name) <= room) return {font, name};
  const char* last = *(fonts.end() - 1);
  std::string shortened = name;
  while (!shortened.empty() && text_width(last, shortened + ".") > room) shortened.pop_back();
  return {last, shortened + "."};
}

}  // namespace qv::hud
