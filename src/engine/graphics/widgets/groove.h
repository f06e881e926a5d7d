#pragma once
// The groove: a bar of "groove_back" pieces `width` + 2 pixels long, filled
// from the left to the fraction `fill` with "groove_fill" columns.

#include "engine/platform/surface.h"
#include "utilities/types.h"

namespace qv::widgets {

void build_groove(Surface& surf, Point topleft, int width, double fill);

}  // namespace qv::widgets
