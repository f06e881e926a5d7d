/*
 * Works out where an option's name and icon go, and shortens names that overrun their room. The
 * font is settled first, because the icon of a centred or right-aligned name depends on the name's
 * width in that font.
 */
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
  // Measured by its ink, which may lean past the advance toward the figures.
  if (text_ink_width(font, name) > name_room(width, right_margin)) layout.font = "narrow";
  // This replaces the placeholder 0. The icon position x + 2 set above stands only for
  // left-aligned names.
  layout.anchor = anchor_align(x, width, align, {LEFT_MARGIN, right_margin});
  if (align == HAlignment::CENTER && shift_centre) layout.anchor += 10;
  if (align == HAlignment::LEFT) return layout;
  const int drawn = text_width(layout.font, name);
  const int first_pixel = align == HAlignment::CENTER ? layout.anchor - drawn / 2 : layout.anchor - drawn;
  // A right-aligned name 40 wide with its anchor at 100 starts at 60, so its icon goes at 42.
  layout.icon_x = first_pixel - ICON_GAP;
  return layout;
}

int name_room(int width, int right_margin) { return width - (LEFT_MARGIN + right_margin); }

std::string fit_name(const std::string& name, const std::string& font, int room) {
  if (text_ink_width(font, name) <= room) return name;
  std::string shortened = name;
  while (!shortened.empty()) {
    // Drop a whole character (with its continuation bytes) at a time.
    do {
      shortened.pop_back();
    } while (!shortened.empty() && (static_cast<unsigned char>(shortened.back()) & 0xC0) == 0x80);
    // The dot is measured together with the text, since it takes up room too.
    if (text_ink_width(font, shortened + ".") <= room) break;
  }
  return shortened + ".";
}

}  // namespace qv::menus
