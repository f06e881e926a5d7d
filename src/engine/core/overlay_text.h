#pragma once
// Small texts that the frame loop draws over the picture (the frame rate,
// the soft-reset countdown) in a named font ("small-white",
// "chapter-yellow").
//
// The bitmap fonts come with the UI toolkit; until start-up hands the frame
// loop a drawer of them, the stand-in writes the text in the system font at
// the position.

#include <functional>
#include <string_view>

#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"

namespace qv {

// Draws `text` in the font with its top-left corner at `pos`.
using OverlayTextDrawer =
    std::function<void(Surface& surface, std::string_view font, std::string_view text, engine::Point pos)>;

// The stand-in: the text on a small black card in the system font, laid
// over the picture with black as its colour key; the font is not used.
void stand_in_overlay_text(Surface& surface, std::string_view font, std::string_view text, engine::Point pos);

}  // namespace qv
