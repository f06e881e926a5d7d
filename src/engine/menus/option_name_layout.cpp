#include "engine/menus/option_name_layout.h"

#include "engine/graphics/text/text_render.h"

namespace qv::menus {

namespace {
constexpr int LEFT_MARGIN = 20;
constexpr int ICON_GAP = 18;
}  // namespace

NameLayout lay_out_name(const std::string& name, const std::string& font, int x, int width, HAlignment align,
                        int right_margin, bool shift_centre) {
  NameLayout layout{font, 0, x + 2};
  if (text_width(font, name) > width - (LEFT_MARGIN + right_margin)) layout.font = "narrow";
  layout.anchor = anchor_align(x, width, align, {LEFT_MARGIN, right_margin});
  if (align == HAlignment::CENTER && shift_centre) layout.anchor += 10;
  if (align == HAlignment::LEFT) return layout;
  const int drawn = text_width(layout.font, name);
  const int first_pixel = align == HAlignment::CENTER ? layout.anchor - drawn / 2 : layout.anchor - drawn;
  layout.icon_x = first_pixel - ICON_GAP;
  return layout;
}

}  // namespace qv::menus
