#pragma once
// The window of the classic menus: a nine-slice frame of the content size
// drawn 2 pixels right of and 4 below the corner of an image 2 wider and 4
// taller, with the corner gem and an optional shimmer in the lower right.

#include <string>

#include "engine/platform/surface.h"

namespace qv {
class GameState;
}

namespace qv::menus {

enum class Gem { NONE, SMALL, BROWN };

// The small gem takes the game variable "_ui_suffix" onto its image name.
// The image is opaque where the frame is; callers make it translucent.
Surface framed_window(const GameState& game, int width, int height, const std::string& base, Gem gem, int shimmer);

}  // namespace qv::menus
