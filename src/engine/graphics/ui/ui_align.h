#pragma once
// Nine-way alignment of the UI toolkit: splitting it into a horizontal and
// a vertical alignment, and placing a box in the window by it (the event
// text boxes place themselves with calc_align).

#include <optional>
#include <utility>

#include "utilities/constants.h"
#include "utilities/enums.h"
#include "utilities/types.h"

namespace qv::ui_framework {

// TOP_LEFT -> (LEFT, TOP), TOP -> (CENTER, TOP), ..., BOT_RIGHT ->
// (RIGHT, BOTTOM); a value outside the nine gives nothing.
std::optional<std::pair<HAlignment, VAlignment>> convert_align(Alignments align);

// Margins around a box, in pixels: left, right, top, bottom.
struct AlignMargins {
  int left = 4;
  int right = 4;
  int top = 2;
  int bottom = 2;
};

// The top-left pixel of a box of `box_size` (width, height) aligned in a
// display of the given size, kept `margins` away from its edges. Centring
// takes half of each size rounded down.
Point calc_align(Point box_size, Alignments alignment, int disp_width = WINWIDTH,
                 int disp_height = WINHEIGHT, AlignMargins margins = {});

}  // namespace qv::ui_framework
