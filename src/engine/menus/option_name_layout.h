#pragma once
// Where an option with a picture puts its name and its icon: the name 20
// pixels in from the left edge, centred in the cell or ending `right`
// pixels before the right edge, drawn in "narrow" when it does not fit the
// room between those margins; the icon 18 pixels left of the name's first
// pixel (x + 2 when the name starts at the left margin).

#include <string>

#include "utilities/enums.h"

namespace qv::menus {

struct NameLayout {
  std::string font;  // the option's font, or "narrow"
  int anchor;        // where the name starts, is centred or ends
  int icon_x;        // the icon's left edge
};

// `shift_centre`: a centred name and icon move 10 pixels right (item,
// skill and icon options; map sprites keep the cell's centre).
NameLayout lay_out_name(const std::string& name, const std::string& font, int x, int width, HAlignment align,
                        int right_margin, bool shift_centre);

}  // namespace qv::menus
