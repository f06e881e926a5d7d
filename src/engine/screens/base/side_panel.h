#pragma once
// The translucent window beside a base list (the lore text, the support
// partners): a window of a menu style with a shimmer image in its lower
// right corner, 1 pixel from the right edge and 5 from the bottom, the
// whole 10 % translucent.

#include <string_view>

#include "engine/platform/surface.h"

namespace qv {

class SpriteDict;

Surface side_panel(SpriteDict& sprites, int width, int height, std::string_view style, std::string_view shimmer);

}  // namespace qv
