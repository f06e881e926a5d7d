/*
 * Works out where the top-left pixel of a box goes for one of nine alignments. convert_align
 * splits the alignment by table into a horizontal and a vertical part, anchor reduces either part
 * to start, middle or end, and place then handles the two axes independently. Nothing is clamped,
 * so a box larger than the display can get a negative position.
 */
#include "engine/graphics/ui/ui_align.h"

#include <array>

namespace qv::ui_framework {

namespace {

struct AlignmentRow {
  Alignments align;
  HAlignment h;
  VAlignment v;
};

constexpr std::array<AlignmentRow, 9> kAlignments = {{
    {Alignments::TOP_LEFT, HAlignment::LEFT, VAlignment::TOP},
    {Alignments::TOP, HAlignment::CENTER, VAlignment::TOP},
    {Alignments::TOP_RIGHT, HAlignment::RIGHT, VAlignment::TOP},
    {Alignments::LEFT, HAlignment::LEFT, VAlignment::CENTER},
    {Alignments::CENTER, HAlignment::CENTER, VAlignment::CENTER},
    {Alignments::RIGHT, HAlignment::RIGHT, VAlignment::CENTER},
    {Alignments::BOT_LEFT, HAlignment::LEFT, VAlignment::BOTTOM},
    {Alignments::BOT, HAlignment::CENTER, VAlignment::BOTTOM},
    {Alignments::BOT_RIGHT, HAlignment::RIGHT, VAlignment::BOTTOM},
}};

// Rounds towards minus infinity, where plain division rounds towards zero: -5 gives -((5 + 1) / 2)
// = -3, not -2.
int floor_half(int n) { return n >= 0 ? n / 2 : -((-n + 1) / 2); }

enum class Anchor { START, MIDDLE, END };

Anchor anchor(HAlignment h) {
  return h == HAlignment::LEFT ? Anchor::START : h == HAlignment::CENTER ? Anchor::MIDDLE : Anchor::END;
}
Anchor anchor(VAlignment v) {
  return v == VAlignment::TOP ? Anchor::START : v == VAlignment::CENTER ? Anchor::MIDDLE : Anchor::END;
}

// One axis: the near margin, the centre, or the far edge less the far
// margin and the box.
int place(Anchor where, int near_margin, int far_margin, int display, int box) {
  switch (where) {
    case Anchor::START:
      return near_margin;
    case Anchor::MIDDLE:
      // The halves are rounded separately, which can differ by a pixel from halving the
      // difference: display 100 and box 51 give 50 - 25 = 25, while 49 / 2 would give 24.
      return floor_half(display) - floor_half(box);
    case Anchor::END:
      break;
  }
  return display - (far_margin + box);
}

}  // namespace

std::optional<std::pair<HAlignment, VAlignment>> convert_align(Alignments align) {
  for (const AlignmentRow& row : kAlignments)
    if (row.align == align) return std::pair{row.h, row.v};
  return std::nullopt;
}

Point calc_align(Point box_size, Alignments alignment, int disp_width, int disp_height,
                 AlignMargins margins) {
  const auto split = convert_align(alignment);
  // An alignment missing from the table is placed as top left.
  const auto [h, v] = split.value_or(std::pair{HAlignment::LEFT, VAlignment::TOP});
  return {place(anchor(h), margins.left, margins.right, disp_width, box_size.x),
          place(anchor(v), margins.top, margins.bottom, disp_height, box_size.y)};
}

}  // namespace qv::ui_framework
