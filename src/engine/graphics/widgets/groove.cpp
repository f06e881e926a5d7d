/*
 * Draws the empty bar first and the fill over it, each from its own sprite; a missing sprite skips
 * just its part.
 */
#include "engine/graphics/widgets/groove.h"

#include <cmath>

#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/platform/surface_ops.h"

namespace qv::widgets {

void build_groove(Surface& surf, Point topleft, int width, double fill) {
  const Surface back = sprites().get("groove_back", "");
  const Surface fill_piece = sprites().get("groove_fill", "");
  const int x = topleft.x, y = topleft.y;
  if (back) {
    engine::blit(surf, back, {x, y}, engine::Rect{0, 0, 2, 5});
    // The one-pixel middle column repeats between the two-pixel ends.
    for (int at = x + 2; at <= x + width - 1; ++at) engine::blit(surf, back, {at, y}, engine::Rect{2, 0, 1, 5});
    engine::blit(surf, back, {x + width, y}, engine::Rect{3, 0, 2, 5});
  }
  if (!fill_piece) return;
  // Partial columns are dropped: width 10 at fill 0.5 gives 4.5, so 4 columns.
  const int columns = static_cast<int>(std::trunc(fill * (width - 1)));
  for (int i = 0; i < columns; ++i) engine::blit(surf, fill_piece, {x + 1 + i, y + 1});
}

}  // namespace qv::widgets
