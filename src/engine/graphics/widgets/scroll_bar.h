#pragma once
// ScrollBar: the bar beside a list that shows more rows than fit: a frame
// of 7-pixel pieces as tall as the shown rows less 20 pixels, filled over
// the part shown, with pulsing arrows where rows lie above or below.

#include <array>

#include "engine/graphics/sprites/small_counters.h"
#include "engine/platform/surface.h"
#include "utilities/types.h"

namespace qv::widgets {

class ScrollBar {
 public:
  ScrollBar();

  // `num_options` rows of which `limit` show from row `scroll`; draws
  // nothing for a list without rows.
  void draw(Surface& surf, Point topright, int scroll, int limit, int num_options, int option_height = 16);

 private:
  enum Piece { TOP, MIDDLE, BOTTOM, FILL };
  Surface image_;
  std::array<Surface, 4> pieces_;
  arrow_counter arrow_counter_;
};

}  // namespace qv::widgets
