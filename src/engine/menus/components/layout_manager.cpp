/*
 * Splits an alignment into a horizontal and a vertical part and places each axis by the same rule,
 * falling back to the centre when there is no such split.
 */
#include "engine/menus/components/layout_manager.h"

#include "engine/graphics/ui/ui_align.h"

namespace qv::menus {

namespace {

// One axis: at the near edge, at the far edge, or centred.
int place(bool near, bool far, int margin, int box, int window) {
  if (near) return margin;
  if (far) return window - box - margin;
  // The halves round separately: a box of 137 in 240 goes to 120 - 68 = 52.
  return window / 2 - box / 2;
}

}  // namespace

engine::Point LayoutManager::align_to_screen_position(Alignments alignment, int margin, engine::Size size,
                                                      engine::Size window) {
  const auto parts = ui_framework::convert_align(alignment);
  const HAlignment h = parts ? parts->first : HAlignment::CENTER;
  const VAlignment v = parts ? parts->second : VAlignment::CENTER;
  return {place(h == HAlignment::LEFT, h == HAlignment::RIGHT, margin, size.w, window.w),
          place(v == VAlignment::TOP, v == VAlignment::BOTTOM, margin, size.h, window.h)};
}

}  // namespace qv::menus
