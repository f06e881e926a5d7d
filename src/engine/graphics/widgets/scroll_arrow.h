#pragma once
// ScrollArrow: a pulsing six-frame arrow beside a scrolling list or pages.
// pulse() kicks it outward for 19 draws (4 pixels ten times, 3 four times,
// 2 three times, 1 twice) and speeds its frames up for a while.

#include <array>
#include <cstddef>

#include "engine/graphics/sprites/small_counters.h"
#include "engine/platform/surface.h"
#include "utilities/types.h"

namespace qv::widgets {

enum class ArrowDirection { UP, DOWN, LEFT, RIGHT };

class ScrollArrow {
 public:
  static constexpr std::array<int, 19> kKicks = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 2, 2, 2, 1, 1};

  // `offset` is the frame counter's starting phase.
  ScrollArrow(ArrowDirection direction, Point topleft, double offset = 0);

  void pulse();
  // Advances the frames and takes the next kick.
  void draw(Surface& surf);

  ArrowDirection direction() const { return direction_; }

 private:
  ArrowDirection direction_;
  Point topleft_;
  Surface image_;
  arrow_counter arrow_counter_;
  std::size_t next_kick_ = kKicks.size();  // none pending
};

}  // namespace qv::widgets
