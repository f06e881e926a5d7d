#pragma once
// Where a box goes on the screen for one of the nine alignments, kept a
// margin away from the edges.

#include "engine/platform/pixel_types.h"
#include "utilities/enums.h"

namespace qv::menus {

struct LayoutManager {
  // LEFT: x = margin; RIGHT: window width - box width - margin; CENTER:
  // half the window less half the box (each rounded down); y likewise.
  static engine::Point align_to_screen_position(Alignments alignment, int margin, engine::Size size,
                                                engine::Size window = {240, 160});
};

}  // namespace qv::menus
