#pragma once
// The frame loop's overlay texts (frame rate, soft-reset countdown) in the
// project's bitmap fonts.

#include <string_view>

#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"

namespace qv {

// Writes the text in that font of fonts() with its top-left at pos (a font
// it lacks is drawn in "text"; with no such font either nothing is drawn).
// Start-up hands it to the frame loop as its overlay text drawer.
void font_overlay_text(Surface& surface, std::string_view font, std::string_view text, engine::Point pos);

}  // namespace qv
