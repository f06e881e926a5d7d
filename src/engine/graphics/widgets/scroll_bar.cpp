/*
 * Draws a scroll bar from one sheet: the constructor cuts the one-row pieces, and draw() stacks
 * them into a frame, lays the fill over it and adds the arrows. The arrow counter advances on each
 * draw, even for an empty list.
 */
#include "engine/graphics/widgets/scroll_bar.h"

#include <algorithm>

#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/platform/surface_ops.h"

namespace qv::widgets {

ScrollBar::ScrollBar() : image_(sprites().get("scroll_bar", "")) {
  if (!image_) return;
  // The sheet's rows must follow the order of the Piece enum, which indexes them.
  for (int row = 0; row < 4; ++row)
    pieces_[static_cast<std::size_t>(row)] = engine::copy_surface(engine::subsurface(image_, {0, row, 7, 1}));
}

void ScrollBar::draw(Surface& surf, Point topright, int scroll, int limit, int num_options, int option_height) {
  arrow_counter_.update();
  if (num_options <= 0 || !image_) return;
  const int f = arrow_counter_.get();
  const int x = topright.x - 9;
  const int y = topright.y + 12;
  const int h = limit * option_height - 20;
  // With scroll 5, limit 5, 20 options and 16-pixel rows, h is 60 and the fractions are 0.25 and
  // 0.5, so the fill covers rows y + 16 to y + 31.
  const double start = static_cast<double>(scroll) / num_options;
  const double end = std::min(1.0, static_cast<double>(scroll + limit) / num_options);

  engine::blit(surf, pieces_[TOP], {x, y});
  engine::blit(surf, pieces_[BOTTOM], {x, y + h + 2});
  for (int row = y + 1; row <= y + h + 1; ++row) engine::blit(surf, pieces_[MIDDLE], {x, row});
  const int s = static_cast<int>(start * h);
  const int e = static_cast<int>(end * h);
  for (int row = y + s + 1; row <= y + e + 1; ++row) engine::blit(surf, pieces_[FILL], {x, row});

  // At scroll 0, s is 0; at the list's end the clamp makes e equal h, so that arrow goes.
  if (s > 0) engine::blit(surf, image_, {x - 1, y - 7}, engine::Rect{8, 4 + 6 * f, 8, 6});
  if (e < h) engine::blit(surf, image_, {x - 1, y + h + 4}, engine::Rect{0, 4 + 6 * f, 8, 6});
}

}  // namespace qv::widgets
