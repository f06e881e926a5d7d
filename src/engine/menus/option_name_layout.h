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

// The name as it fits `room` pixels of ink in `font`: itself, or cut short
// and ended with "." when even the narrow face runs past the room (into
// the figures drawn after it).
std::string fit_name(const std::string& name, const std::string& font, int room);
// The room between the margins of a cell `width` wide.
int name_room(int width, int right_margin);

}  // namespace qv::menus
